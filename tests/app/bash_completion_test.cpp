// The bash completion installed for corvane, run by bash with the
// bash-completion library, on command lines as a user has typed them so far.
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RunCommand;

const char* const kLibrary = "/usr/share/bash-completion/bash_completion";

// The words bash offers for `line`, split at blanks as bash does.
std::string Offered(const std::string& line) {
    const std::string script =
        std::string("source ") + kLibrary +
        "; source \"" CORVANE_SOURCE_DIR
        "/data/completion/corvane\"; COMP_LINE=\"$0\"; COMP_POINT=${#COMP_LINE}; "
        "read -ra COMP_WORDS <<<\"$COMP_LINE\"; [[ $COMP_LINE == *\" \" ]] && COMP_WORDS+=(\"\"); "
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _corvane; echo \"${COMPREPLY[*]}\"";
    return RunCommand("bash -c '" + script + "' '" + line + "' 2>&1").output;
}

TEST(BashCompletion, OffersTheWordsThatCanComeNext) {
    ASSERT_EQ(RunCommand(std::string("test -f ") + kLibrary).status, 0) << "bash-completion";
    const struct {
        const char* line;
        const char* offered;
    } cases[] = {
        {"corvane ", "zone check init save service bind9\n"},
        {"corvane zo", "zone\n"},
        {"corvane zone ", "check normalize\n"},
        {"corvane zone check db --o", "--origin --out\n"},
        {"corvane service st", "status start stop stats\n"},
        {"corvane bind9 t", "trace\n"},
        {"corvane bind9 start ", "\n"},
        {"corvane save --", "--root --beginner --help\n"},
        {"corvane check --s", "--server\n"},
        {"corvane init --port 5300 --", "--root --port --help\n"},
        {"corvane --root /tmp ch", "check\n"},
        {"corvane --root=/tmp i", "init\n"},
        {"corvane --", "--root --help --version\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offered(c.line), c.offered) << c.line;
}

} // namespace
