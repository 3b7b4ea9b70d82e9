/*
 * Turns a ZoneProblem into its wording and its weight through one constant table. The enumerator's
 * numeric value is the index into that table, so a lookup is a single bounds-checked access with
 * no search. That works only while table and enumeration run in the same order, which is checked
 * at compile time. Both public functions go through the same lookup and change nothing, so they
 * may be called from several threads at once.
 */
#include "model/zone_problem.h"

#include <array>
#include <cstddef>

namespace {

// One row of the table. Lookups go by position and never read `problem`; it is there so that
// InOrder can compare each row with its place.
struct ProblemEntry {
    ZoneProblem problem;
    ProblemWeight weight;
    // Points to a string literal, which lives as long as the program: callers may keep the pointer
    // and must not free it.
    const char* text;
};

using enum ZoneProblem;
constexpr ProblemWeight kWarning = ProblemWeight::Warning;
constexpr ProblemWeight kError = ProblemWeight::Error;

// A kept line is a warning: the server may know what we do not (a newer
// type), and the line is written back as read.
constexpr std::array kProblems = {
    ProblemEntry{None, kWarning, ""},
    ProblemEntry{MissingType, kWarning, "missing type"},
    ProblemEntry{UnknownType, kWarning, "unknown type"},
    ProblemEntry{MissingData, kWarning, "missing data"},
    ProblemEntry{WordCutShort, kWarning, "word cut short"},
    ProblemEntry{TypeWithoutTextForm, kWarning, "type without text form"},
    ProblemEntry{EscapedDotInName, kWarning, "escaped dot in a name"},
    ProblemEntry{EmptyLabelInName, kWarning, "empty label in a name"},
    ProblemEntry{NameLongerThanAWord, kWarning, "name longer than a word"},
    ProblemEntry{BadPreference, kWarning, "bad preference"},
    ProblemEntry{BadNumber, kWarning, "bad number"},
    ProblemEntry{BadAddress, kWarning, "bad address"},
    ProblemEntry{MoreWords, kWarning, "more words than the record holds"},
    ProblemEntry{ProtocolReadOtherwise, kWarning,
                 "protocol that is written bare would read otherwise"},
    ProblemEntry{TextReadOtherwise, kWarning, "text that is written bare would read otherwise"},
    ProblemEntry{SoaWithoutClosingParenthesis, kWarning, "SOA without closing parenthesis"},
    ProblemEntry{SoaNumberNotReadWhole, kWarning, "SOA number not read whole"},
    ProblemEntry{UnbalancedParentheses, kWarning, "unbalanced parentheses"},
    ProblemEntry{NulByte, kWarning, "NUL byte in the line"},
    ProblemEntry{OwnerNoNameCanHave, kWarning, "owner that no name can have"},
    ProblemEntry{ZeroTtl, kWarning, "TTL of 0"},
    // Below the top of the zone: a server refuses an SOA there.
    ProblemEntry{SecondSoa, kError, "second SOA"},
    ProblemEntry{SecondSoaAtApex, kWarning, "second SOA at the apex"},
    ProblemEntry{BadOwner, kWarning, "bad owner"},
    ProblemEntry{OwnerLongerThanAWord, kWarning, "owner longer than a word"},
    ProblemEntry{BadDirective, kWarning, "bad directive"},
    ProblemEntry{OriginWithoutName, kWarning, "$ORIGIN without name"},
    ProblemEntry{OriginNoNameCanHave, kWarning, "$ORIGIN that no name can have"},
    ProblemEntry{BadTtlDirective, kWarning, "$TTL without a TTL"},
    ProblemEntry{UnknownDirective, kWarning, "unknown directive"},
    ProblemEntry{IncludeWithoutFile, kWarning, "$INCLUDE without file"},
    ProblemEntry{IncludesTooDeep, kWarning, "includes nested too deep"},
    ProblemEntry{IncludeOriginNoNameCanHave, kWarning, "$INCLUDE origin that no name can have"},
    ProblemEntry{CannotOpenInclude, kWarning, "cannot open"},
    ProblemEntry{IncludeRefused, kWarning, "$INCLUDE refused"},
    ProblemEntry{NoSoa, kError, "no SOA record at the top of the zone"},
    ProblemEntry{NoApexNs, kError, "no NS record at the top of the zone"},
    ProblemEntry{CnameAndOtherData, kError, "CNAME and other data"},
    ProblemEntry{TwoCnames, kError, "more than one CNAME"},
    ProblemEntry{TypeServerRefuses, kError, "a type the server refuses to load"},
    ProblemEntry{DifferentSecondSoa, kError, "a second SOA that differs from the first"},
    ProblemEntry{OutsideZone, kWarning, "outside the zone, ignored by the server"},
    ProblemEntry{FileUnreadable, kError, "the file cannot be read"},
};

// Being constexpr, this can run inside the static_assert below and costs nothing at run time.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
        // MissingData, for example, has the value 3 and must stand at index 3; a row inserted
        // above it without its enumerator would make this return false.
        if (static_cast<std::size_t>(kProblems[i].problem) != i)
            return false;
    }
    return true;
}
// Only rows that exist are compared, so an enumerator added at the end of the enumeration needs
// its row added here by hand.
static_assert(InOrder(), "the table stands in the order of the enumeration");

// A value beyond the last row makes at() throw std::out_of_range instead of reading past the
// table. The reference stays valid, as the table is static.
const ProblemEntry& EntryOf(ZoneProblem problem) {
    return kProblems.at(static_cast<std::size_t>(problem));
}

} // namespace

// Never null for a value with a row; None gives an empty string.
const char* ProblemText(ZoneProblem problem) {
    return EntryOf(problem).text;
}

// None weighs Warning, like most rows, so the weight alone does not tell that there is a problem.
ProblemWeight WeightOf(ZoneProblem problem) {
    return EntryOf(problem).weight;
}
