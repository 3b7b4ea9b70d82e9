/*
 * Describes the record panels as static rows and finds the row for a record type. The type rows
 * are built once, on the first call of TypePanelRows, and FindTypePanelRow searches them there;
 * the common row is held apart and is not found by type. CRecordPanel turns a row into widgets and
 * keeps references and pointers into it, so the rows stay in place and unchanged after they are
 * built. What a control edits is decided by its buffer item, not by its id or label.
 */
#include "pages/expert/record_type_table.h"

#include "model/rr_types.h"

#include <algorithm>

namespace {

using K = ControlKind;
using B = BufferItem;

// Shared by the MD and MF rows, which also set the disabled flag, so their panels show the data
// greyed out beside this text.
const char* const kObsoleteNote =
    "Obsolete, MUST BE Converted To MX Record.  You will not be able to edit the data shown "
    "as they should converted as soon as possible.";

// Values follow the member order of the structs. In the MX row, {1164, "Preference", K::Edit,
// B::Preference, 5} is an edit of at most 5 characters, enough for 65535; the name below it gives
// no limit and so gets 0, unlimited. Likewise 15 characters hold 255.255.255.255. Ids such as 1038
// recur in several panels, so an id alone does not identify a control. Data1 and Data2 change
// meaning with the type: Data1 is the CPU in HINFO but the name server in SOA. AFSDB keeps its
// sub-type in Preference. List a type in one row only, because the search stops at the first
// match.
std::vector<RecordPanelRow> MakeTypePanels() {
    return {
        {{kTypeSoa},
         "CSoaRecordPanel",
         251,
         "Start Of Authority (SOA) Record",
         {{1038, "Domain Name Server's Name", K::Edit, B::Data1},
          {1039, "Email of Responsible", K::Edit, B::Data2},
          {1003, "Serial Number", K::Edit, B::Serial, 10},
          {1004, "Refresh Time", K::Edit, B::Refresh},
          {1005, "Retry Time", K::Edit, B::Retry},
          {1037, "Expiration Time", K::Edit, B::Expire},
          {1007, "Time To Live", K::Edit, B::Minimum}}},
        {{kTypeA},
         "CARecordPanel",
         252,
         "Host Address (A) Record",
         {{2001, "IP Address", K::Edit, B::Address, 15}}},
        {{kTypeHinfo},
         "CHinfoRecordPanel",
         253,
         "Host Information (HINFO) Record",
         {{1162, "CPU", K::CpuList, B::Data1}, {1163, "OS", K::OsList, B::Data2}}},
        {{kTypeNs},
         "CNsRecordPanel",
         254,
         "Authoritative Name Server (NS) Record",
         {{1038, "Domain Name Server's Name", K::Edit, B::Data1}}},
        {{kTypeMx},
         "CMxRecordPanel",
         255,
         "Mail Exhanger (MX) Record",
         {{1164, "Preference", K::Edit, B::Preference, 5},
          {1038, "Mail Exchanger Name", K::Edit, B::Data1}}},
        {{kTypeMb},
         "CMbRecordPanel",
         256,
         "Mailbox (MB) Record",
         {{1165, "HostName of the Mailbox", K::Edit, B::Data1}}},
        {{kTypeMd},
         "CMdRecordPanel",
         257,
         "Mail Destination (MD) Record",
         {{1166, "HostName of the Mail Agent", K::Edit, B::Data1},
          {0, kObsoleteNote, K::Note, B::None}},
         true},
        {{kTypeMf},
         "CMfRecordPanel",
         258,
         "Mail Forwarder (MF) Record",
         {{1166, "HostName of the Forwarder Agent", K::Edit, B::Data1},
          {0, kObsoleteNote, K::Note, B::None}},
         true},
        {{kTypeCname},
         "CCnameRecordPanel",
         259,
         "Cannonical Name (CNAME) Record",
         {{1153, "Primary Name of Owner", K::Edit, B::Data1}}},
        {{kTypeMg},
         "CMgRecordPanel",
         260,
         "MailGroup Member (MG) Record",
         {{1167, "Mailbox Name", K::Edit, B::Data1}}},
        {{kTypeMinfo},
         "CMinfoRecordPanel",
         261,
         "MailBox or MailList Information (MINFO) Record",
         {{1168, "EMail of Access Request", K::Edit, B::Data1},
          {1169, "EMail Account to send error.", K::Edit, B::Data2}}},
        {{kTypeMr},
         "CMrRecordPanel",
         262,
         "Mail Rename (MR) Record",
         {{1165, "Domain Name of the New Mailbox", K::Edit, B::Data1}}},
        {{kTypeNull},
         "CNullRecordPanel",
         263,
         "NULL Record",
         {{1169, "Data of interest", K::MultiLineEdit, B::Data1}}},
        {{kTypeWks},
         "CWksRecordPanel",
         264,
         "Well Known Service (WKS) Record",
         {{2001, "IP Address", K::Edit, B::Address, 15},
          {2002, "Protocol", K::Edit, B::Data1},
          {2004, "Services", K::Edit, B::Data2}}},
        {{kTypePtr},
         "CPtrRecordPanel",
         265,
         "Domain Name Pointer (PTR) Record",
         {{1170, "Domain Name Pointed To", K::Edit, B::Data1}}},
        {{kTypeTxt},
         "CTxtRecordPanel",
         266,
         "Text Strings (TXT) Record",
         {{1171, "Texte", K::MultiLineEdit, B::Data1}}},
        {{kTypeAfsdb},
         "CAfsdbRecordPanel",
         267,
         "AFS Database Location (AFSDB) Record",
         {{1173, "Sub-type", K::SubtypeList, B::Preference},
          {1174, "Host Name", K::Edit, B::Data1}}},
        {{kTypeRp},
         "CRpRecordPanel",
         268,
         "Responsible Person (RP) Record",
         {{1168, "EMail of Responsible Person", K::Edit, B::Data1},
          {1174, "Domain Name of TXT record", K::Edit, B::Data2}}},
        {{kTypeX25},
         "CX25RecordPanel",
         269,
         "X25 Route Binding (X25) Record",
         {{1175, "PSDN Address", K::Edit, B::Data1}}},
        {{kTypeIsdn},
         "CIsdnRecordPanel",
         270,
         "ISDN Route Binding (ISDN) Record",
         {{1176, "ISDN Address", K::Edit, B::Data1},
          {1177, "Sub-address (optional)", K::Edit, B::Data2}}},
        {{kTypeRt},
         "CRtRecordPanel",
         271,
         "Route Through (RT) Record",
         {{1164, "Preference", K::Edit, B::Preference, 5},
          {1038, "Intermediate Host Name", K::Edit, B::Data1}}},
        // PX, NSAP and LOC show the fields their records hold, so that what is
        // typed reaches the record.
        {{kTypePx},
         "CPxRecordPanel",
         273,
         "Pointer to X400/RFC822 maping (PX) Record",
         {{1164, "Preference", K::Edit, B::Preference, 5},
          {1177, "Mail maping information", K::Edit, B::Data1},
          {1178, "X400 maping information", K::Edit, B::Data2}}},
        {{kTypeNsap},
         "CNsapRecordPanel",
         274,
         "Network Service Access Point Address (NSAP) Record",
         {{1178, "NSAP Address", K::Edit, B::Data1}}},
        {{kTypeUinfo, kTypeUid, kTypeGid, kTypeUnspec},
         "CUnknownRecordPanel",
         275,
         "Unknown Type",
         {{0, "Unknown record Description...", K::Note, B::None},
          {0, "No RFC's were found that matched the description for this record type.", K::Note,
           B::None},
          {0,
           "If you know what this panel should show, please write to the Corvane technical "
           "support (support@corvane.example) so that it can be corrected.",
           K::Note, B::None}}},
        {{kTypeLoc},
         "CLocRecordPanel",
         276,
         "Localisation (LOC) Record *",
         {{1180, "Localisation (Latitude, Longitude, Altitude, Size)", K::Edit, B::Data1},
          {0, "* For more details Check RFC 1876", K::Note, B::None}}},
    };
}

} // namespace

// The type list is empty because this panel belongs to no single type. Class and record type have
// the item None, since CCommonRecordPanel exchanges them as list positions, not as texts. Its
// dialog number, 272, is the one the type rows skip between RT and PX.
const RecordPanelRow& CommonPanelRow() {
    static const RecordPanelRow panelRow{{},
                                         "CCommonRecordPanel",
                                         272,
                                         "Common",
                                         {{1159, " Name", K::Edit, B::Name},
                                          {1033, " Time To Live", K::Edit, B::Ttl},
                                          {1113, " Class", K::ClassList, B::None},
                                          {1114, " Record Type", K::TypeList, B::None}}};
    return panelRow;
}

const std::vector<RecordPanelRow>& TypePanelRows() {
    // Built on the first call and kept until the program ends, so references and pointers to the
    // rows stay valid for the panels that hold them.
    static const std::vector<RecordPanelRow> panelRows = MakeTypePanels();
    return panelRows;
}

// Searches the type list of each row in turn, as one row can serve several types: kTypeGid is the
// third code of the "Unknown Type" row, so it gives that row, just as kTypeUid does. The pointer
// leads into the static table and is not the caller's to delete. A code listed in no row gives
// null, which callers must expect.
const RecordPanelRow* FindTypePanelRow(int typeCode) {
    for (const RecordPanelRow& panelRow : TypePanelRows()) {
        if (std::find(panelRow.types.begin(), panelRow.types.end(), typeCode) !=
            panelRow.types.end())
            return &panelRow;
    }
    return nullptr;
}

// The combo box takes these in this order, so an entry's position is one less than its leading
// number: "1 - AFS 3.0" is at 0.
const std::vector<const char*>& AfsdbSubtypes() {
    static const std::vector<const char*> entries{"1 - AFS 3.0", "2 - DCE/NCA"};
    return entries;
}
