/*
 * Joins a Qt list view to an ItemList model and a delegate that draws tab-separated text in
 * columns. Calls that add, remove or select lines hold a PageChange while they run; the selection
 * handler reads the shared counter and reports to the page only when it is zero. The selection
 * lives in Qt's selection model and the lines in the ItemList, so a bulk fill has to find the
 * selected line again afterwards.
 */
#include "ui/list_box.h"


namespace ui {

namespace {

// Counts the page's own changes, so that their selection signals are not the user's.
class PageChange {
public:
    // A depth and not a flag, because guarded calls nest: addStrings raises it to 1,
    // setCurrentSelection to 2 and back to 1, and the signal stays held back until addStrings
    // ends.
    explicit PageChange(int& depth) : depth_(depth) { ++depth_; }
    ~PageChange() { --depth_; }
    PageChange(const PageChange&) = delete;
    PageChange& operator=(const PageChange&) = delete;

private:
    int& depth_;
};

} // namespace

ListBox::ListBox(ItemOrder order, QWidget* parent)
    : QListView(parent), items_(new ItemList(order, this)) {
    setModel(items_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one text line high: the view need not measure each one.
    setUniformItemSizes(true);
    setItemDelegate(
        new TabColumnsDelegate(this, [this](int column) { return tabStopPixels(column); }));
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit lineDoubleClicked(index.row()); });
    // setModel above has to come first: it creates the selection model connected here. The handler
    // runs inside the change that causes it, while the guard of that call still stands.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (pageChanges_ == 0)
            emit selectionChangedByUser(currentSelection());
    });
}

int ListBox::addString(const QString& text) {
    const PageChange change(pageChanges_);
    return items_->add(text);
}

int ListBox::insertString(int index, const QString& text) {
    const PageChange change(pageChanges_);
    return items_->insert(index, text);
}

void ListBox::addStrings(std::vector<ItemLine> lines) {
    const PageChange change(pageChanges_);
    const int selected = currentSelection();
    const quintptr selectedData = itemData(selected);
    const QString selectedText = text(selected);
    items_->addAll(std::move(lines));
    // The fill renumbers the lines: the selected line stays selected.
    if (selected >= 0) {
        // Item data and text together identify the line; among equal lines the first from the top
        // is selected.
        for (int i = 0; i < count(); ++i) {
            if (itemData(i) == selectedData && text(i) == selectedText) {
                setCurrentSelection(i);
                break;
            }
        }
    }
}

int ListBox::deleteString(int index) {
    const PageChange change(pageChanges_);
    return items_->remove(index) ? count() : -1;
}

void ListBox::resetContent() {
    const PageChange change(pageChanges_);
    items_->clear();
}

int ListBox::setString(int index, const QString& text) {
    const PageChange change(pageChanges_);
    return items_->setText(index, text);
}

int ListBox::selectString(const QString& text) {
    const int index = findString(text);
    if (index >= 0)
        setCurrentSelection(index);
    return index;
}

int ListBox::currentSelection() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

bool ListBox::setCurrentSelection(int index) {
    const PageChange change(pageChanges_);
    if (index < 0) {
        // Clears the current index as well as the selection.
        selectionModel()->clear();
        return true;
    }
    if (index >= count())
        return false;
    const QModelIndex line = items_->index(index);
    selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    scrollTo(line);
    return true;
}

void ListBox::setTabStops(std::vector<int> dialogUnits) {
    tabStops_.set(std::move(dialogUnits));
    // The delegate asks for the stops at each paint, so a repaint is enough.
    viewport()->update();
}

int ListBox::tabStopPixels(int column) const {
    return tabStops_.pixels(column, fontMetrics());
}

QRect ListBox::lineRect(int index) const {
    return visualRect(items_->index(index));
}

} // namespace ui
