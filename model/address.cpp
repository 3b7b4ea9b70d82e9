/*
 * Turns written IPv4 addresses and masks into 32-bit values in network byte order and back,
 * keeping the given spelling where it differs from the plain dotted form. Parsing tries a strict
 * quad first, then looser rules with hex, octal and fewer parts. Address holds each value beside a
 * form flag; setters change both together, and the text getters rebuild the dotted form from the
 * value unless the flag points to a kept spelling.
 */
#include "model/address.h"

#include "platform/ascii.h"
#include "platform/slot_pool.h"

#include <arpa/inet.h>
#include <charconv>

namespace {

// The parser reads NUL past the end of the text, so a plain end passes here too.
bool IsEndOfLastPart(unsigned char c) {
    return c == '\0' || (c < 0x80 && (platform::IsAsciiSpace(c) || platform::IsAsciiPunct(c)));
}

// A result of -1 merely ends the part, while -2 makes the parser refuse the whole text.
int DigitValue(unsigned char c, unsigned base) {
    unsigned value;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return -1;
    return value < base ? static_cast<int>(value) : -2;
}

std::uint8_t Octet(std::uint32_t value, int index) {
    return static_cast<std::uint8_t>(ntohl(value) >> (24 - 8 * index));
}

} // namespace

namespace {

// Nearly every address of a zone is four decimal octets without leading
// zeros, which read the same in every form: taken at once. Anything else
// answers nothing and is read by the full rules.
std::optional<std::uint32_t> PlainDottedQuad(std::string_view text) {
    std::uint32_t host = 0;
    std::size_t position = 0;
    for (int part = 0; part < 4; ++part) {
        if (part != 0 && (position >= text.size() || text[position++] != '.'))
            return std::nullopt;
        const std::size_t start = position;
        std::uint32_t octet = 0;
        while (position < text.size() && position - start < 3 && text[position] >= '0' &&
               text[position] <= '9')
            octet = octet * 10 + static_cast<std::uint32_t>(text[position++] - '0');
        const std::size_t digits = position - start;
        // A part such as "010" must go to the full rules, where it is octal 8; a lone "0" is
        // plain.
        if (digits == 0 || octet > 255 || (digits > 1 && text[start] == '0'))
            return std::nullopt;
        host = host << 8 | octet;
    }
    if (position != text.size())
        return std::nullopt;
    return htonl(host);
}

} // namespace

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text) {
    if (const auto plain = PlainDottedQuad(text))
        return plain;
    std::uint32_t parts[4] = {0, 0, 0, 0};
    int partCount = 0;
    std::size_t position = 0;
    auto at = [&](std::size_t i) -> unsigned char {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : '\0';
    };
    for (;;) {
        unsigned base = 10;
        if (at(position) == '0' && (at(position + 1) == 'x' || at(position + 1) == 'X')) {
            base = 16;
            position += 2;
        } else if (at(position) == '0') {
            base = 8;
        }
        std::uint32_t value = 0;
        for (;;) {
            const int digit = DigitValue(at(position), base);
            if (digit == -2)
                return std::nullopt; // 8 or 9 in an octal part
            if (digit < 0)
                break;
            value = value * base + static_cast<std::uint32_t>(digit);
            ++position;
        }
        parts[partCount++] = value;
        if (at(position) != '.' || position >= text.size())
            break;
        // parts has four slots, so a dot after the fourth part must stop here before another is
        // stored.
        if (value > 255 || partCount == 4)
            return std::nullopt;
        ++position;
    }
    if (!IsEndOfLastPart(at(position)))
        return std::nullopt;
    // With two parts the last may take 24 bits, with four only 8, so it can't run into the parts
    // shifted in above it.
    static const std::uint32_t kLastPartLimit[4] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
    const std::uint32_t last = parts[partCount - 1];
    if (last > kLastPartLimit[partCount - 1])
        return std::nullopt;
    std::uint32_t host = last;
    for (int i = 0; i < partCount - 1; ++i)
        host |= parts[i] << (24 - 8 * i);
    return htonl(host);
}

namespace {

// The dotted form in `text` (room for 16 bytes); answers its length.
std::size_t FormatDotted(std::uint32_t value, char* text) {
    char* next = text;
    for (int i = 0; i < 4; ++i) {
        if (i != 0)
            *next++ = '.';
        next = std::to_chars(next, text + 16, Octet(value, i)).ptr;
    }
    return static_cast<std::size_t>(next - text);
}

} // namespace

std::string DottedForm(std::uint32_t value) {
    char text[16];
    return std::string(text, FormatDotted(value, text));
}

void* Address::operator new(std::size_t size) {
    return platform::AllocateFromPool<sizeof(Address)>(size);
}

void Address::operator delete(void* address, std::size_t size) {
    platform::FreeToPool<sizeof(Address)>(address, size);
}

// Text equal to the dotted form is not stored, so given_ is allocated only for spellings such as
// "0x0A.1".
void Address::SetText(TextForm& form, std::string GivenTexts::*text, std::string_view given,
                      std::uint32_t value) {
    char dotted[16];
    if (given == std::string_view(dotted, FormatDotted(value, dotted))) {
        form = TextForm::Dotted;
        if (given_)
            (*given_).*text = std::string();
        return;
    }
    if (!given_)
        given_ = std::make_unique<GivenTexts>();
    (*given_).*text = given;
    form = TextForm::Given;
}

std::string Address::Text(TextForm form, std::string GivenTexts::*text, std::uint32_t value) const {
    switch (form) {
    case TextForm::None:
        return std::string();
    case TextForm::Dotted:
        return DottedForm(value);
    case TextForm::Given:
        return (*given_).*text;
    }
    return std::string();
}

std::string Address::GetText() const {
    return Text(addrForm_, &GivenTexts::address, addr);
}

std::string Address::GetMaskText() const {
    return Text(maskForm_, &GivenTexts::mask, mask);
}

bool Address::SetFromText(const std::string& text) {
    // Without '&' the whole text is the address; with nothing after the '&' the mask keeps its
    // value.
    const std::size_t amp = text.find('&');
    const std::string_view addressPart = std::string_view(text).substr(0, amp);
    if (amp != std::string::npos && amp + 1 < text.size())
        SetMaskFromText(text.substr(amp + 1));
    const auto value = ParseDottedAddress(addressPart);
    if (!value)
        return false;
    addr = *value;
    SetText(addrForm_, &GivenTexts::address, addressPart, addr);
    return true;
}

bool Address::SetMaskFromText(const std::string& text) {
    const auto value = ParseDottedAddress(text);
    if (!value)
        return false;
    mask = *value;
    SetText(maskForm_, &GivenTexts::mask, text, mask);
    return true;
}

// A spelling left in given_ is not read once the form is Dotted.
void Address::SetValue(std::uint32_t value) {
    addr = value;
    addrForm_ = TextForm::Dotted;
}

void Address::SetMaskValue(std::uint32_t value) {
    mask = value;
    maskForm_ = TextForm::Dotted;
}

// Goes by the first octet of addr, so the address must be set first. Octets from 192 up, 224 and
// above included, share 255.255.255.0.
void Address::SetDefaultMask() {
    const std::uint8_t first = Octet(addr, 0);
    if (first <= 127)
        SetMaskValue(htonl(0xFF000000u));
    else if (first <= 191)
        SetMaskValue(htonl(0xFFFF0000u));
    else
        SetMaskValue(htonl(0xFFFFFF00u));
}

int Address::Compare(const TLnk* a, const TLnk* b) const {
    const std::uint32_t x = static_cast<const Address*>(a)->addr;
    const std::uint32_t y = static_cast<const Address*>(b)->addr;
    for (int i = 3; i >= 0; --i) {
        if (Octet(x, i) != Octet(y, i))
            return Octet(x, i) < Octet(y, i) ? -1 : 1;
    }
    return 0;
}
