// Writes the reference inputs of the benchmarks: the same bytes on every run.
//   zone-1000000.db, zone-100000.db   forward zones of bench.example holding that
//                                     many records in the mix A, HINFO, CNAME,
//                                     MX, NS, SOA (about 31 bytes a record)
//   boot-100000/                      a machine root whose named.boot names two
//                                     forward zones with 100,000 hosts in all and
//                                     the reverse zones that already exist, some
//                                     of them no longer needed
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A fixed linear congruential generator keeps the output identical everywhere.
class Sequence {
public:
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// 10.x.y.z with z in 1..254.
std::string Address(std::uint32_t n) {
    std::string text = "10.";
    text += std::to_string((n >> 16) & 0xff);
    text += '.';
    text += std::to_string((n >> 8) & 0xff);
    text += '.';
    text += std::to_string(1 + (n & 0xff) % 254);
    return text;
}

// A distinct number for each host, scattered so that the file is not already
// in the record order (multiplication modulo the prime 2^31 - 1 is one to one).
std::string HostNumber(std::uint32_t host) {
    return std::to_string((static_cast<std::uint64_t>(host) + 1) * 48271 % 2147483647);
}

// The apex: SOA, two NS, one MX and the addresses they name (7 records).
void WriteApex(std::ofstream& out, const std::string& domain) {
    out << "$ORIGIN " << domain << ".\n"
        << "@\tIN\tSOA\tns1 hostmaster (\n"
        << "\t\t\t2026010101 10800 3600 691200 86400 )\n"
        << "\tIN\tNS\tns1\n"
        << "\tIN\tNS\tns2\n"
        << "\tIN\tMX\t10 mail\n"
        << "ns1\tIN\tA\t10.0.0.1\n"
        << "ns2\tIN\tA\t10.0.0.2\n"
        << "mail\tIN\tA\t10.0.0.3\n";
}

// Hosts in the order an operator's tools append them (not the record order):
// each has an address, some a description and a mail exchanger, some an alias
// or a delegated subdomain beside it. Answers the number of records written.
std::uint32_t WriteHost(std::ofstream& out, Sequence& random, std::uint32_t host,
                        std::uint32_t room) {
    const std::uint32_t roll = random.next() % 20;
    const std::string name = HostNumber(host);
    out << "host" << name << "\tIN\tA\t" << Address(random.next()) << "\n";
    std::uint32_t written = 1;
    if (written < room && roll < 3) {
        out << "\tIN\tHINFO\t\"PC\" \"UNIX\"\n";
        ++written;
    }
    if (written < room && roll >= 3 && roll < 5) {
        out << "\tIN\tMX\t" << (random.next() % 50) << " mail\n";
        ++written;
    }
    if (written < room && roll >= 5 && roll < 8) {
        out << "www" << name << "\tIN\tCNAME\thost" << name << "\n";
        ++written;
    }
    if (written < room && roll == 8) {
        out << "sub" << name << "\tIN\tNS\tns1\n";
        ++written;
    }
    return written;
}

void WriteForwardZone(const std::filesystem::path& path, const std::string& domain,
                      std::uint32_t records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Sequence random;
    WriteApex(out, domain);
    std::uint32_t written = 7;
    for (std::uint32_t host = 0; written < records; ++host)
        written += WriteHost(out, random, host, records - written);
}

void WriteHostZone(const std::filesystem::path& path, const std::string& domain,
                   std::uint32_t first, std::uint32_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    WriteApex(out, domain);
    for (std::uint32_t host = first; host < first + count; ++host)
        out << "host" << HostNumber(host) << "\tIN\tA\t" << Address(host * 7) << "\n";
}

void WriteReverseZone(const std::filesystem::path& path) {
    std::ofstream zone(path, std::ios::binary | std::ios::trunc);
    zone << "@\tIN\tSOA\tns1.a.bench. hostmaster.a.bench. ( 1 10800 3600 691200 86400 )\n"
         << "@\tIN\tNS\tns1.a.bench.\n"
         << "1\tIN\tPTR\tstale.a.bench.\n"
         << "2\tIN\tPTR\tstale.a.bench.\n";
}

void WriteBootRoot(const std::filesystem::path& root, std::uint32_t hosts) {
    const auto etc = root / "system32/drivers/etc";
    const auto config = root / "system32/config";
    const auto dns = root / "dns";
    for (const auto& directory : {etc, config, dns})
        std::filesystem::create_directories(directory);
    WriteHostZone(dns / "db.a.bench.txt", "a.bench", 0, hosts / 2);
    WriteHostZone(dns / "db.b.bench.txt", "b.bench", hosts / 2, hosts - hosts / 2);
    std::ofstream boot(etc / "named.boot", std::ios::binary | std::ios::trunc);
    // Relative to the machine root, so that a copy of the root is saved in place.
    boot << "directory %SystemRoot%/dns\n"
         << "cache . named.root\n"
         << "primary a.bench db.a.bench.txt\n"
         << "primary b.bench db.b.bench.txt\n";
    // Reverse zones that an earlier save left behind: 64 still needed, with
    // pointers to rebuild, and 4 that no host needs any more.
    for (const std::string network : {"0.10", "200.10"}) {
        for (std::uint32_t block = 0; block < (network == "0.10" ? 64u : 4u); ++block) {
            const std::string name = std::to_string(block) + "." + network + ".in-addr.arpa";
            boot << "primary " << name << " " << name << ".db\n";
            WriteReverseZone(dns / (name + ".db"));
        }
    }
    std::ofstream(dns / "named.root", std::ios::binary | std::ios::trunc)
        << ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n"
        << "A.ROOT-SERVERS.NET.\t3600000\tIN\tA\t198.41.0.4\n";
    std::ofstream registry(config / "registry.reg", std::ios::binary | std::ios::trunc);
    registry << "REGEDIT4\n\n"
             << "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
             << "\"Generate C Class\"=dword:00000000\n\n"
             << "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
             << "\"Hostname\"=\"ns1\"\n\"Domain\"=\"a.bench\"\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_inputs DIR\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    WriteForwardZone(directory / "zone-1000000.db", "bench.example", 1000000);
    WriteForwardZone(directory / "zone-100000.db", "bench.example", 100000);
    std::filesystem::remove_all(directory / "boot-100000");
    WriteBootRoot(directory / "boot-100000", 100000);
    return 0;
}
