/*
 * Splits one zone line of the boot file into the fields of a CZone: the keyword gives kind and
 * class, the next word the domain, and what follows depends on the kind. The keyword comes in
 * already read; the other words are pulled from the reader in turn. A line that ends before its
 * third word answers false, with the fields read so far already set.
 */
#include "model/boot_reader.h"
#include "model/zone.h"
#include "platform/ascii.h"

#include <memory>

namespace {

struct ZoneKeyword {
    const char* word;
    ZoneKind kind;
};

constexpr ZoneKeyword kZoneKeywords[] = {
    {"cache", kZoneCache},
    {"primary", kZonePrimary},
    {"secondary", kZoneSecondary},
    {"stub", kZoneStub},
};

// A keyword may carry a class suffix (primary/IN): only its start counts.
ZoneKind KindOfKeyword(const std::string& keyword) {
    for (const ZoneKeyword& entry : kZoneKeywords) {
        if (platform::StartsWithAsciiNoCase(keyword, entry.word))
            return entry.kind;
    }
    return kZoneNone;
}

std::string WithoutTrailingDots(std::string origin) {
    // The root "." keeps its dot; "example.com." becomes "example.com".
    if (origin.size() > 1) {
        while (!origin.empty() && origin.back() == '.')
            origin.pop_back();
    }
    return origin;
}

// The decimal digits at the start of a word; 0 for none or a value of 0 or below.
std::int32_t RefreshNumber(const std::string& word) {
    // Unsigned, so that a long number wraps instead of overflowing; 3000000000 turns negative in
    // the cast and gives 0.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(word[i] - '0');
    const auto refresh = static_cast<std::int32_t>(value);
    return refresh > 0 ? refresh : 0;
}

} // namespace

bool CZone::ReadBootLine(CBootReader& reader, const std::string& keyword, int, const std::string&) {
    kind = KindOfKeyword(keyword);
    const std::size_t slash = keyword.find('/');
    if (slash != std::string::npos)
        zoneClass = keyword.substr(slash + 1);
    if (!reader.ReadWord()) {
        // The line end is consumed already: nothing of the line is left.
        return false;
    }
    const std::string origin = WithoutTrailingDots(reader.Word());
    if (kind != kZoneCache)
        domain = origin;
    if (!reader.ReadWord())
        return false;
    switch (kind) {
    case kZonePrimary:
        fileName = reader.Word();
        break;
    case kZoneCache:
        fileName = reader.Word();
        if (reader.ReadWord()) {
            cacheRefresh = RefreshNumber(reader.Word());
        } else {
            cacheRefresh = 0;
            return true;
        }
        break;
    default:
        // Words are masters as long as they parse as addresses; the first that does not is the
        // file name. When the line ends before one, fileName stays as it was, and if that is
        // empty, Load supplies the default for a secondary zone.
        for (;;) {
            auto master = std::make_unique<Address>();
            if (!master->SetFromText(reader.Word())) {
                fileName = reader.Word();
                break;
            }
            master.release()->Attach(&masters, 1);
            if (!reader.ReadWord())
                return true;
        }
        break;
    }
    reader.SkipLine();
    return true;
}
