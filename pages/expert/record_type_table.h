// The record panels of the Resource Records page as data: one row per panel
// (the common panel and the type panels), each with its controls, their labels,
// limits and the edit-buffer item each control shows. One panel class builds
// itself from a row.
#pragma once

#include <string_view>
#include <vector>

// The text items of the page's edit buffer, in the order of its members.
enum class BufferItem {
    Name,
    Ttl,
    Preference,
    Address,
    Data1,
    Data2,
    Serial,
    Refresh,
    Retry,
    Expire,
    Minimum,
    None, // a control that shows no buffer item
};
inline constexpr int kBufferTextCount = static_cast<int>(BufferItem::None);

enum class ControlKind {
    Edit,
    MultiLineEdit,
    CpuList,     // editable drop-down of the HINFO CPU names
    OsList,      // editable drop-down of the HINFO operating-system names
    SubtypeList, // drop-down list of the AFSDB sub-types
    ClassList,   // the class index
    TypeList,    // the type index
    Note,        // static text: the label is the text
};

struct PanelControl {
    int id;
    const char* label;
    ControlKind kind;
    BufferItem item;
    int limit = 0; // most characters of an edit, 0 for no limit
};

struct RecordPanelRow {
    std::vector<int> types; // the record types the panel is shown for
    const char* className;
    int dialog;
    const char* groupText;
    std::vector<PanelControl> controls;
    bool disabled = false; // data shown but not editable
};

// The common panel: name, time to live, class and record type.
const RecordPanelRow& CommonPanelRow();
// Every type panel, in the order of their dialog numbers.
const std::vector<RecordPanelRow>& TypePanelRows();
// The type panel of a record type code, or null (no selection, NSAP PTR, SA).
const RecordPanelRow* FindTypePanelRow(int typeCode);

// The entries of the AFSDB sub-type list.
const std::vector<const char*>& AfsdbSubtypes();
