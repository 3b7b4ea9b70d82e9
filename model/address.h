// One IPv4 address with an optional mask, kept both as the text given and as a
// 32-bit value in network byte order (first octet in the lowest-addressed byte).
#pragma once

#include "model/tlist.h"

#include <cstdint>
#include <memory>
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
    Address() = default;
    const char* typeName() const override { return "Address"; }
    static void* operator new(std::size_t size);
    static void operator delete(void* address, std::size_t size);

    bool SetFromText(const std::string& text);
    bool SetMaskFromText(const std::string& text);
    void SetValue(std::uint32_t value);
    void SetMaskValue(std::uint32_t value);
    void SetDefaultMask();
    // The address as entered (010.1.1.1 stays so), or the dotted form of a
    // value set numerically; empty when none was set.
    std::string GetText() const;
    std::uint32_t GetValue() const { return addr; }
    // The mask as entered or as set; empty when there is none.
    std::string GetMaskText() const;
    bool HasMask() const { return maskForm_ != TextForm::None; }

    // By address only, the fourth octet first.
    int Compare(const TLnk* a, const TLnk* b) const override;

    std::uint32_t addr = 0;
    std::uint32_t mask = 0;

private:
    // Nearly every address of a zone is written in its dotted form: only a
    // text that is not keeps a copy, and an address costs no text at all.
    enum class TextForm : std::uint8_t { None, Dotted, Given };
    struct GivenTexts {
        std::string address;
        std::string mask;
    };

    void SetText(TextForm& form, std::string GivenTexts::*text, std::string_view given,
                 std::uint32_t value);
    std::string Text(TextForm form, std::string GivenTexts::*text, std::uint32_t value) const;

    TextForm addrForm_ = TextForm::None;
    TextForm maskForm_ = TextForm::None;
    std::unique_ptr<GivenTexts> given_;
};
