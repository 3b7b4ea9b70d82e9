// One IPv4 address with an optional mask, kept both as the text given and as a
// 32-bit value in network byte order (first octet in the lowest-addressed byte).
#pragma once

#include "model/tlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Validates an address in one of the classic forms (one to four parts, decimal,
// octal or hexadecimal) and answers its value in network byte order.
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);

// The dotted form a.b.c.d of a value in network byte order.
std::string DottedForm(std::uint32_t value);

class Address : public TLnk {
public:
    Address() { typeName = "Address"; }

    bool SetFromText(const std::string& text);
    bool SetMaskFromText(const std::string& text);
    void SetValue(std::uint32_t value);
    void SetMaskValue(std::uint32_t value);
    void SetDefaultMask();
    std::string GetText() const { return addrText; }
    std::uint32_t GetValue() const { return addr; }
    std::string GetMaskText() const { return maskText; }

    // By address only, the fourth octet first.
    int Compare(const TLnk* a, const TLnk* b) const override;

    std::string addrText;
    std::uint32_t addr = 0;
    std::string maskText;
    std::uint32_t mask = 0;
};
