/*
 * Looks at the panel library from outside: its dynamic symbol table must define exactly the names
 * in kEntryNames for others, and a program that loads it at run time must find each of them by
 * name. The first test reads the listing of nm, the second goes through dlopen and dlsym.
 */
#include "support/test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

const char* const kEntryNames[] = {"CallDNSBeginnerPanel", "CallDNSExpertPanel",
                                   "CallDNSServicePanel", "CallDNSWizard"};

// The global symbols the library defines for others: nm -D prints a capital
// type letter for them.
std::set<std::string> ExportedSymbols() {
    const auto result =
        testing_support::RunCommand(std::string("nm -D --defined-only ") + CORVANE_PANEL_LIBRARY);
    EXPECT_EQ(result.status, 0);
    std::set<std::string> symbols;
    std::istringstream lines(result.output);
    std::string address, type, name;
    // Reads three words per symbol: "0000000000001139 T CallDNSWizard" gives type T and is kept,
    // while a lower-case t is dropped. Undefined symbols have no address and would shift the
    // words, hence --defined-only.
    while (lines >> address >> type >> name) {
        if (type.size() == 1 && std::isupper(static_cast<unsigned char>(type[0])))
            symbols.insert(name);
    }
    return symbols;
}

TEST(PanelLibrary, ExportsExactlyTheFourEntryPoints) {
    EXPECT_EQ(ExportedSymbols(),
              std::set<std::string>(std::begin(kEntryNames), std::end(kEntryNames)));
}

TEST(PanelLibrary, EntryPointsAreFoundByNameAfterDlopen) {
    void* library = dlopen(CORVANE_PANEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : kEntryNames)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // The mangled name of RunControlsPanel(), which must not be reachable from outside.
    EXPECT_EQ(dlsym(library, "_Z16RunControlsPanelv"), nullptr);
    auto wizard = reinterpret_cast<void (*)()>(dlsym(library, "CallDNSWizard"));
    ASSERT_NE(wizard, nullptr);
    wizard();
    dlclose(library);
}

} // namespace
