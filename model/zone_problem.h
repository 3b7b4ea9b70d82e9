// Every reason the zone reader keeps a line as read, and every finding of a
// zone check, named once with its text and its weight.
#pragma once

#include <cstdint>

enum class ZoneProblem : std::uint8_t {
    None,
    // A line the reader keeps as read.
    MissingType,
    UnknownType,
    MissingData,
    WordCutShort,
    TypeWithoutTextForm,
    EscapedDotInName,
    EmptyLabelInName,
    NameLongerThanAWord,
    BadPreference,
    BadNumber,
    BadAddress,
    MoreWords,
    ProtocolReadOtherwise,
    TextReadOtherwise,
    SoaWithoutClosingParenthesis,
    SoaNumberNotReadWhole,
    UnbalancedParentheses,
    NulByte,
    OwnerNoNameCanHave,
    ZeroTtl,
    SecondSoa,
    SecondSoaAtApex, // left out on reading: servers take the first
    BadOwner,
    OwnerLongerThanAWord,
    BadDirective,
    OriginWithoutName,
    OriginNoNameCanHave,
    BadTtlDirective,
    UnknownDirective,
    IncludeWithoutFile,
    IncludesTooDeep,
    IncludeOriginNoNameCanHave,
    CannotOpenInclude,
    IncludeRefused,
    // What a server refuses or warns about in a zone as a whole.
    NoSoa,
    NoApexNs,
    CnameAndOtherData,
    TwoCnames,
    TypeServerRefuses,
    DifferentSecondSoa,
    OutsideZone,
    FileUnreadable,
};

enum class ProblemWeight : std::uint8_t {
    Warning, // the zone loads, or we cannot tell: look at it
    Error,   // the server refuses the zone
};

const char* ProblemText(ZoneProblem problem);
ProblemWeight WeightOf(ZoneProblem problem);
