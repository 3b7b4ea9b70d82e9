// Writes the reference inputs of the benchmarks: the same bytes on every run.
//   zone-1000000.db, zone-100000.db   forward zones of bench.example in the
//                                     record mix A, HINFO, CNAME, MX, NS, SOA
//   boot-100000/                      a machine root whose named.boot names two
//                                     forward zones with 100,000 hosts in all and
//                                     the reverse zones that already exist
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

std::string Address(std::uint32_t n) {
    return "10." + std::to_string((n >> 16) & 0xff) + "." + std::to_string((n >> 8) & 0xff) + "." +
           std::to_string(1 + (n & 0xff) % 254);
}

void WriteApex(std::ofstream& out, const std::string& domain) {
    out << "@\tIN\tSOA\tns1." << domain << ". hostmaster." << domain << ". (\n"
        << "\t\t\t2026010101 10800 3600 691200 86400 )\n"
        << "@\tIN\tNS\tns1." << domain << ".\n"
        << "@\tIN\tNS\tns2." << domain << ".\n"
        << "@\tIN\tMX\t10 mail." << domain << ".\n"
        << "ns1\tIN\tA\t10.0.0.1\n"
        << "ns2\tIN\tA\t10.0.0.2\n"
        << "mail\tIN\tA\t10.0.0.3\n";
}

// One host line of the mix; every fifth host has a second record type.
void WriteHost(std::ofstream& out, Sequence& random, std::uint32_t host) {
    const std::string name = "h" + std::to_string(host);
    switch (random.next() % 10) {
    case 0:
        out << name << "\tIN\tHINFO\t\"PC\" \"UNIX\"\n";
        break;
    case 1:
        out << name << "\tIN\tCNAME\th" << (host / 2) << "\n";
        break;
    case 2:
        out << name << "\tIN\tMX\t" << (random.next() % 50) << " mail\n";
        break;
    case 3:
        out << name << "\tIN\tNS\tns1\n";
        break;
    default:
        out << name << "\tIN\tA\t" << Address(random.next()) << "\n";
    }
}

void WriteForwardZone(const std::string& path, const std::string& domain, std::uint32_t records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Sequence random;
    WriteApex(out, domain);
    for (std::uint32_t host = 0; host + 7 < records; ++host)
        WriteHost(out, random, host);
}

void WriteHostZone(const std::string& path, const std::string& domain, std::uint32_t first,
                   std::uint32_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    WriteApex(out, domain);
    for (std::uint32_t host = first; host < first + count; ++host)
        out << "h" << host << "\tIN\tA\t" << Address(host * 7) << "\n";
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
    boot << "directory " << dns.string() << "\n"
         << "cache . named.root\n"
         << "primary a.bench db.a.bench.txt\n"
         << "primary b.bench db.b.bench.txt\n";
    // Reverse zones that an earlier save left behind, some of them stale.
    for (std::uint32_t block = 0; block < 64; ++block) {
        const std::string name = std::to_string(block) + ".0.10.in-addr.arpa";
        boot << "primary " << name << " " << name << ".db\n";
        std::ofstream zone(dns / (name + ".db"), std::ios::binary | std::ios::trunc);
        zone << "@\tIN\tSOA\tns1.a.bench. hostmaster.a.bench. ( 1 10800 3600 691200 86400 )\n"
             << "@\tIN\tNS\tns1.a.bench.\n"
             << "1\tIN\tPTR\tstale.a.bench.\n";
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
