// Listen and control ports on loopback: whether one is free, who holds one
// that is not, and a pair that is free for a new machine root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Nothing when `port` can be bound on `address` (network byte order) for TCP,
// and for UDP too with `udp`; else what holds it ("named (pid 4242) of the
// root /srv/a", "another program"). The probe asks for no port reuse: a
// second server that shares the port would answer its queries in turn.
std::optional<std::string> PortHolder(std::uint32_t address, std::uint32_t port, bool udp);

struct PortPair {
    std::uint32_t listen = 0;
    std::uint32_t control = 0;
};

// Two ports free on `address` at this moment, drawn at random from a range
// below the kernel's own ephemeral ports, so that roots made one after
// another get different ones; nothing when none is found.
std::optional<PortPair> FreePorts(std::uint32_t address);
