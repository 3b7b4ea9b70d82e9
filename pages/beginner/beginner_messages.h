// The messages of the beginner pages, as the system words them, and the box
// that shows them.
#pragma once

#include "platform/messages.h"

#include <QString>

namespace beginner {

inline constexpr const char* kInvalidAddress = "\"%1\" is not a valid TCP/IP address !";
inline constexpr const char* kDomainExists = "Domain \"%1\" already exist !";
inline constexpr const char* kInvalidDomainName = "\"%1\" is not a valid domain name !";
inline constexpr const char* kAliasUsed = "Alias \"%1\" is already used by \"%2\" !";
inline constexpr const char* kInvalidPreference = "\"%1\" is not a valid preference (0 to 65535) !";

// Shows `text` with %1 (and %2) replaced, under the product's name.
int ShowPageMessage(const char* text, const QString& first, const QString& second = QString(),
                    platform::MessageButtons buttons = platform::MessageButtons::Ok);

} // namespace beginner
