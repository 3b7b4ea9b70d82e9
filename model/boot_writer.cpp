#include "model/address.h"
#include "model/boot_file.h"
#include "model/record.h"
#include "model/reverse_map.h"
#include "model/zone.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_read.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/product.h"
#include "platform/save_lock.h"
#include "platform/settings_store.h"

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr const char* kEtcDirectory = "%SystemRoot%/system32/drivers/etc/";

struct SaveValues {
    std::string etcDirectory;
    std::string hostName;
    std::string mailbox;
    std::string userName;
    std::string date;
};

SaveValues WorkOutValues() {
    SaveValues values;
    values.etcDirectory = platform::ExpandEnvironment(kEtcDirectory).value_or(kEtcDirectory);
    values.hostName = platform::TcpipHostName();
    // Without a domain the host name ends in a dot, which would be written as
    // an empty label.
    if (!values.hostName.empty() && values.hostName.back() == '.')
        values.hostName.pop_back();
    values.mailbox = "hostmaster." + values.hostName;
    values.userName = platform::UserNameForHeaders();
    values.date = platform::LocalDateTimeText();
    return values;
}

void ShowError(const std::string& text, int error = 0) {
    platform::ShowMessage({text, platform::g_strProductName, platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning, error});
}

void ShowCantCreate(const std::string& file, int error) {
    ShowError("Can't create file \"" + file + "\", error : " + std::to_string(error) + " !", error);
}

// A word with blanks (or anything else the reader would split or take as
// an escape or a comment) is written in double quotes, which the reader takes.
std::string Word(const std::string& word) {
    if (word.find_first_of(" \t\v\f\r;\"\\") == std::string::npos)
        return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

std::string ForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

bool IsRootName(const std::string& name) {
    return name == ".";
}

void WriteHeader(std::string& out, const CBootFile& model, const SaveValues& values) {
    out += "; " + platform::g_strProductName + " " + platform::g_strProductVersion + "\n";
    out += "; " + model.title + " output.\n;\n";
    out += "; File Created/Modified " + values.date + " by " + values.userName + "\n;\n";
    out += "; Options defined\n;\n\n";
}

void WriteLimits(std::string& out, const CBootFile& model) {
    bool written = false;
    if (model.transfersIn != 10) {
        out += "max-fetch " + std::to_string(model.transfersIn) + "\n";
        written = true;
    }
    if (model.transfersPerNs != 2) {
        out += "limit transfers-per-ns " + std::to_string(model.transfersPerNs) + "\n";
        written = true;
    }
    if (written)
        out += "\n";
}

void WriteOptions(std::string& out, const CBootFile& model) {
    if (!model.noRecursion && !model.queryLog && !model.forwardOnly && !model.fakeIQuery)
        return;
    out += "options";
    if (model.noRecursion)
        out += " no-recursion";
    if (model.queryLog)
        out += " query-log";
    if (model.forwardOnly)
        out += " forward-only";
    if (model.fakeIQuery)
        out += " fake-iquery";
    out += "\n\n";
}

enum class MaskForm { WhenGiven, Never, Always };

void WriteAddressList(std::string& out, const char* keyword, const TList& list, MaskForm form) {
    if (list.GetCount() == 0)
        return;
    out += keyword;
    for (int i = 0; i < list.GetCount(); ++i) {
        const Address* element = ElementAt<Address>(list, i);
        out += ' ';
        out += element->GetText();
        const bool withMask = form == MaskForm::Always ||
                              (form == MaskForm::WhenGiven && !element->GetMaskText().empty());
        if (withMask) {
            out += '&';
            out += element->GetMaskText();
        }
    }
    out += "\n";
}

void WriteLists(std::string& out, const CBootFile& model) {
    WriteAddressList(out, "SortList", model.sortList, MaskForm::WhenGiven);
    WriteAddressList(out, "Forwarders", model.forwarders, MaskForm::Never);
    if (model.noForward.GetCount() > 0) {
        out += "NoForward";
        for (int i = 0; i < model.noForward.GetCount(); ++i) {
            out += ' ';
            out += Word(ElementAt<StrLnk>(model.noForward, i)->GetText());
        }
        out += "\n";
    }
    WriteAddressList(out, "BogusNS", model.bogusNs, MaskForm::WhenGiven);
    WriteAddressList(out, "TCPList", model.xfrNets, MaskForm::Always);
}

// Zone lines keep their columns: one tab less for every 8 characters of name.
std::string ColumnTabs(const std::string& domain) {
    std::string tabs;
    if (domain.size() < 8)
        tabs += "\t";
    if (domain.size() < 16)
        tabs += "\t";
    return tabs;
}

// The keyword with the class suffix the zone was read with.
std::string Keyword(const CZone& zone, const char* keyword) {
    return zone.zoneClass.empty() ? keyword : keyword + ("/" + Word(zone.zoneClass));
}

std::string ZoneLine(const CZone& zone) {
    switch (zone.kind) {
    case kZoneCache:
        return Keyword(zone, "Cache") + "\t\t" + Word(zone.domain) + "\t\t\t" +
               Word(zone.fileName) + "\n";
    case kZonePrimary:
        return Keyword(zone, "Primary") + "\t\t" + Word(zone.domain) + ColumnTabs(zone.domain) +
               "\t" + Word(zone.fileName) + "\n";
    default: {
        std::string line = zone.kind == kZoneSecondary ? Keyword(zone, "Secondary") + "\t"
                                                       : Keyword(zone, "Stub") + "\t\t";
        line += Word(zone.domain) + "\t" + ColumnTabs(zone.domain);
        for (int i = 0; i < zone.masters.GetCount(); ++i)
            line += ElementAt<Address>(zone.masters, i)->GetText() + " ";
        return line + "\t" + Word(zone.fileName) + "\n";
    }
    }
}

// The root hints lie beside the server's program, which "ImagePath" names.
void CopyRootHints(const std::string& fileName) {
    if (platform::FileExists(fileName))
        return;
    const auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
    if (!key)
        return;
    const std::string imagePath = key->ReadString("ImagePath").value_or("");
    const std::string program = platform::ExpandEnvironment(imagePath).value_or(imagePath);
    const std::string directory = platform::DirectoryOf(program);
    std::string source = "named.root";
    if (!directory.empty())
        source = (directory == "/" ? "" : directory) + "/named.root";
    platform::CopyFileNoOverwrite(source, fileName);
}

CZone* NewZone(ZoneKind kind, const std::string& domain, const std::string& fileName) {
    auto zone = std::make_unique<CZone>();
    zone->kind = kind;
    zone->domain = domain;
    zone->fileName = fileName;
    return zone.release();
}

void AddLoopbackZone(TList& zones, const SaveValues& values) {
    CZone* zone = NewZone(kZonePrimary, kLoopbackZoneName, "named.local");
    zone->loaded = true;
    zone->Attach(&zones, 1);
    AddApexRecords(*zone, values.hostName, values.mailbox);
    auto ptr = std::make_unique<CRR>();
    ptr->origin = zone->domain;
    ptr->ownerName = "1.0.0.127.in-addr.arpa";
    ptr->recordType = kTypePtr;
    ptr->data1 = "localhost";
    ptr.release()->AttachSorted(&zone->records);
}

// The survey of the zones: the reverse zones of a beginner save are set
// aside, a primary zone for the root goes, and the root hints and the
// loopback zone are added when they are missing.
void CompleteZones(CBootFile& model, CReverseMap* reverseMap, const SaveValues& values) {
    CZone* cache = nullptr;
    CZone* root = nullptr;
    CZone* loopback = nullptr;
    for (int i = 0; i < model.zones.GetCount();) {
        CZone* zone = ElementAt<CZone>(model.zones, i);
        if (zone->kind == kZoneCache) {
            cache = zone;
        } else if (zone->kind == kZonePrimary) {
            if (IsRootName(zone->domain))
                root = zone;
            else if (IsLoopbackZoneName(zone->domain))
                loopback = zone;
            else if (reverseMap != nullptr && reverseMap->SetAside(zone))
                continue;
        }
        ++i;
    }
    delete root;
    if (cache == nullptr)
        NewZone(kZoneCache, ".", "named.root")->Attach(&model.zones, -1);
    if (loopback == nullptr)
        AddLoopbackZone(model.zones, values);
}

// The zone lines, each zone's file, and the rebuilt reverse zones of a
// beginner save; answers false when a zone file could not be written.
bool WriteZoneSection(std::string& out, CBootFile& model, CReverseMap* reverseMap) {
    bool written = true;
    const auto writeZone = [&](CZone& zone) {
        out += ZoneLine(zone);
        zone.title = model.title;
        if (zone.loaded && zone.Save() != 0)
            written = false;
        if (zone.loaded && zone.keptReadOnly)
            model.keptReadOnly.push_back(zone.fileName);
    };
    out += "\n;\n; Zone definitions\n;\n";
    out += "; Type\t\tDomain\t\t\tFile/Hosts\t\tBackup\n;\n\n";
    for (int i = 0; i < model.zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(model.zones, i);
        if (zone->kind == kZoneCache)
            CopyRootHints(zone->fileName);
        if (zone->kind == kZonePrimary && reverseMap != nullptr &&
            !EndsWithInAddrArpa(zone->domain))
            reverseMap->Collect(*zone);
        writeZone(*zone);
    }
    if (reverseMap != nullptr)
        reverseMap->Build(writeZone);
    return written;
}

// The lines the reader did not know, as read, after the writer's own.
void WriteKeptLines(std::string& out, const CBootFile& model) {
    if (model.keptLines.empty())
        return;
    out += "\n; Lines kept as read.\n";
    for (const std::string& line : model.keptLines)
        out += line + "\n";
}

} // namespace

bool CBootFile::Save(int beginner) {
    keptReadOnly.clear();
    // One save at a time per machine root: two at once would each replace
    // some of the other's files.
    const platform::SaveLock lock;
    if (!lock.held()) {
        ShowError(lock.RefusedText());
        return false;
    }
    // A save that fails part way puts back every file it had written. Its
    // files are flushed together and take their names at the end, in the
    // order written.
    platform::UndoFileChanges undo(platform::Replacement::Deferred);
    const SaveValues values = WorkOutValues();
    std::string out;
    WriteHeader(out, *this, values);
    if (directory.empty())
        directory = values.etcDirectory;
    out += "Directory\t" + Word(ForwardSlashes(directory)) + "\n\n";
    WriteLimits(out, *this);
    WriteOptions(out, *this);
    WriteLists(out, *this);
    // Zone files are written relative to the database directory: anywhere
    // else they would not be where the boot file says.
    const int directoryError = platform::SetCurrentDirectory(directory);
    if (directoryError != 0 && zones.GetCount() > 0) {
        ShowError("Can't enter directory \"" + directory +
                      "\", error : " + std::to_string(directoryError) + " !",
                  directoryError);
        return false;
    }

    bool zonesWritten = true;
    if (zones.GetCount() > 0) {
        std::optional<CReverseMap> reverseMap;
        if (beginner == 1)
            reverseMap.emplace(*this, values.hostName, values.mailbox);
        CReverseMap* const regeneration = reverseMap ? &*reverseMap : nullptr;
        CompleteZones(*this, regeneration, values);
        zonesWritten = WriteZoneSection(out, *this, regeneration);
    }
    WriteKeptLines(out, *this);
    out += "\n; EOF Named.Boot\n";
    // The boot file commits the save: it never names a zone file that was
    // not written. The zone writer has said what failed.
    return zonesWritten && ReplaceBootFile(out, values.etcDirectory, undo);
}

bool CBootFile::ReplaceBootFile(const std::string& content, const std::string& etcDirectory,
                                platform::UndoFileChanges& save) {
    const std::string target = etcDirectory + "named.boot";
    const bool keepOld = loadIncomplete && platform::FileExists(target);
    const std::string oldCopy = target + ".old";
    if (keepOld) {
        const auto previous = platform::ReadWholeFile(target);
        const platform::WriteResult copied =
            previous ? platform::WriteFileAtomically(oldCopy, "", *previous)
                     : platform::WriteResult{false, errno, true};
        if (!copied.ok) {
            ShowCantCreate(oldCopy, copied.error);
            return false;
        }
    }
    // Beside named.boot, so that the replacement is a rename on one file
    // system; the name gets a unique part.
    const std::string temporary = etcDirectory + "boot.tmp";
    const platform::WriteResult written = platform::WriteFileAtomically(target, temporary, content);
    if (!written.ok) {
        // The user knows named.boot, not the temporary file beside it.
        if (written.createFailed)
            ShowCantCreate(target, written.error);
        else if (written.notRegular)
            ShowError("\"" + target + "\" is not a regular file: it was not replaced.");
        else
            ShowError("Can't replace file \"" + target +
                          "\", error : " + std::to_string(written.error) + " !",
                      written.error);
        return false;
    }
    // Every file of the save takes its name now, named.boot last.
    const platform::CommitResult committed = save.Commit();
    if (!committed.ok) {
        ShowError("Can't replace file \"" + committed.target +
                      "\", error : " + std::to_string(committed.error) + " !",
                  committed.error);
        return false;
    }
    if (keepOld) {
        loadIncomplete = false;
        platform::ShowMessage({"\"" + target +
                                   "\" was not read whole; the previous file is kept as \"" +
                                   oldCopy + "\".",
                               platform::g_strProductName, platform::MessageButtons::Ok,
                               platform::MessageIcon::Information});
    }
    return true;
}
