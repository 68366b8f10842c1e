/*
 * Gathers network facts from the operating system. It lists the interfaces with their up and
 * loopback flags from getifaddrs and guesses the connection type from that list. It also reads an
 * interface's MAC address from a text file under a given directory; the interface is named
 * directly or through an environment variable. The overloads that take a lookup function and a
 * directory let callers supply their own, and the no-argument configuredMacAddress uses
 * std::getenv.
 */
#include "platform/net/NetworkFacts.h"

#include "platform/core/Files.h"
#include "platform/core/SystemFacts.h"

#include <algorithm>
#include <cstdlib>

#include <ifaddrs.h>
#include <net/if.h>

namespace net {

namespace {

// Folds hex digits of either case into one byte, four bits at a time. For "3F", 0x3 then (0x3 <<
// 4) | 0xF = 63; any other character gives nothing.
std::optional<uint8_t> hexPair(std::string_view text) {
    uint8_t value = 0;
    for (const char digit : text) {
        value = static_cast<uint8_t>(value << 4);
        if (digit >= '0' && digit <= '9')
            value |= static_cast<uint8_t>(digit - '0');
        else if (digit >= 'a' && digit <= 'f')
            value |= static_cast<uint8_t>(digit - 'a' + 10);
        else if (digit >= 'A' && digit <= 'F')
            value |= static_cast<uint8_t>(digit - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// "aa:bb:cc:dd:ee:ff" with an optional line end.
std::optional<MacAddress> parseMac(std::string_view text) {
    // Trailing \n and \r are stripped, so a file ending in a newline still has 17 characters: six
    // pairs and five colons.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.size() != 17)
        return std::nullopt;
    MacAddress address;
    for (size_t i = 0; i < address.size(); ++i) {
        // Byte i sits at offset 3i with its colon just before it; for i = 5 the pair is at 15 and
        // 16 and the colon at 14.
        if (i > 0 && text[i * 3 - 1] != ':')
            return std::nullopt;
        const auto byte = hexPair(text.substr(i * 3, 2));
        if (!byte)
            return std::nullopt;
        address[i] = *byte;
    }
    return address;
}

} // namespace

std::vector<NetworkInterface> networkInterfaces() {
    std::vector<NetworkInterface> interfaces;
    ifaddrs* list = nullptr;
    // If getifaddrs fails, the result is an empty list.
    if (getifaddrs(&list) != 0)
        return interfaces;
    // One entry per address family of each interface.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        const std::string_view name = entry->ifa_name;
        // A name seen before is skipped, so each interface appears once, with the flags of its
        // first entry. The search is linear, so the whole loop is quadratic in the number of
        // entries.
        const bool known = std::any_of(interfaces.begin(), interfaces.end(),
                                       [&](const NetworkInterface& interface) { return interface.name == name; });
        if (!known)
            interfaces.push_back({std::string(name), (entry->ifa_flags & IFF_UP) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    // The names were copied into std::string before the list is freed; the string_view pointed
    // into it.
    freeifaddrs(list);
    return interfaces;
}

// The first interface that is up, not loopback and not starting with "wwan" returns Wifi at once;
// if only wwan ones are up the result is Wwan, otherwise None. For [lo, wwan0 up, eth0 up], lo is
// skipped, wwan0 sets Wwan and eth0 returns Wifi.
ConnectionType connectionType(const std::vector<NetworkInterface>& interfaces) {
    ConnectionType type = ConnectionType::None;
    for (const NetworkInterface& interface : interfaces) {
        if (!interface.up || interface.loopback)
            continue;
        if (!interface.name.starts_with("wwan"))
            return ConnectionType::Wifi;
        type = ConnectionType::Wwan;
    }
    return type;
}

ConnectionType connectionType() {
    return connectionType(networkInterfaces());
}

std::optional<MacAddress> macAddress(std::string_view interface, const std::filesystem::path& sysClassNet) {
    // The name becomes one component of a path: nothing that could lead elsewhere.
    if (interface.empty() || interface == "." || interface == ".." || interface.find('/') != std::string_view::npos)
        return std::nullopt;
    // The read is capped at kMostSystemFactBytes; a missing or unreadable file gives nothing.
    const auto text = core::readRegularFile(sysClassNet / interface / "address", core::kMostSystemFactBytes);
    if (!text)
        return std::nullopt;
    return parseMac(*text);
}

std::optional<MacAddress> configuredMacAddress(const Environment& environment, const std::filesystem::path& sysClassNet) {
    // No lookup function, or an unset or empty variable, gives nothing; a configured name passes
    // the same checks as a direct one.
    const char* interface = environment ? environment(kMacInterfaceVariable) : nullptr;
    if (!interface || !*interface)
        return std::nullopt;
    return macAddress(interface, sysClassNet);
}

std::optional<MacAddress> configuredMacAddress() {
    return configuredMacAddress(&std::getenv);
}

} // namespace net
