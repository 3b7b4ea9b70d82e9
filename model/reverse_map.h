// The reverse mapping of a beginner save: PTR records for the A records of the
// primary forward zones, grouped into reverse zones under in-addr.arpa. The
// boot writer runs its three steps at fixed points of its work.
#pragma once

#include "model/boot_file.h"
#include "model/tlist.h"
#include "model/zone.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kLoopbackZoneName = "0.0.127.in-addr.arpa";

// The name ends with "in-addr.arpa", letter case ignored.
bool EndsWithInAddrArpa(const std::string& name);
// The loopback reverse zone, which the boot writer keeps itself.
bool IsLoopbackZoneName(const std::string& name);

// 192.168.1.5 gives 5.1.168.192.in-addr.arpa; built from the value, so that
// every way of writing the address gives the same name.
std::string PointerName(std::uint32_t networkOrderValue);
// The pointer name less one label (C class mode, or a class C address), two
// (class B) or three (class A).
std::string ReverseZoneName(std::uint32_t networkOrderValue, int reverseClassC);

// Appends the SOA and NS records that every generated zone starts with.
void AddApexRecords(CZone& zone, const std::string& hostName, const std::string& mailbox);

class CReverseMap {
public:
    CReverseMap(CBootFile& model, std::string hostName, std::string mailbox);
    // Destroys the set-aside zones that no address needed.
    ~CReverseMap();
    CReverseMap(const CReverseMap&) = delete;
    CReverseMap& operator=(const CReverseMap&) = delete;

    // Step 1: a primary reverse zone other than the loopback zone leaves
    // `zones`, is read again from its file and loses its PTR records.
    // Answers true when the zone was set aside.
    bool SetAside(CZone* zone);
    // Step 2: the pointers for the A records of a primary forward zone, which
    // is loaded first when it is not.
    void Collect(CZone& zone);
    // Step 3: builds the reverse zones; `finish` is called for each zone once
    // it is complete and back in `zones` (to write its line and its file).
    void Build(const std::function<void(CZone&)>& finish);

private:
    struct PendingPointer {
        std::uint32_t address; // host order, first octet most significant
        std::uint32_t networkValue;
        std::string target;
    };

    CZone* FindSetAside(const std::string& name) const;
    CZone* NewReverseZone(const std::string& name);
    void Finish(CZone* zone, const std::function<void(CZone&)>& finish);

    CBootFile& model_;
    std::string hostName_;
    std::string mailbox_;
    TList setAside_;
    std::vector<PendingPointer> pending_;
};
