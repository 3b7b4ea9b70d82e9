// The lines of an ItemList, in chunks of a few hundred, so that inserting or
// removing a line in the middle of a hundred thousand moves only its chunk's
// lines, and the line at an index is found by binary search over the chunks.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace ui {

struct StoredLine {
    QString text;
    QByteArray key; // ItemSortKey(text)
    quintptr data;
};

class LineStore {
public:
    int size() const { return size_; }
    const StoredLine& at(int index) const;
    StoredLine& at(int index);

    void insert(int index, StoredLine line);
    void erase(int index);
    void clear();
    // All lines at once, in order (bulk fills rebuild the store).
    std::vector<StoredLine> takeAll();
    void assign(std::vector<StoredLine> lines);

    // The index after the last line whose key `before` does not put after
    // `key`, the lines being in that order.
    int upperBound(const QByteArray& key,
                   const std::function<bool(const QByteArray&, const QByteArray&)>& before) const;
    // The first index from `start` whose line matches, or -1.
    int findFrom(int start, const std::function<bool(const StoredLine&)>& matches) const;

private:
    using Chunk = std::vector<StoredLine>;
    // The chunk holding `index` (size() for the end: the last chunk).
    int chunkOf(int index) const;
    void renumberFrom(int chunk);

    std::vector<Chunk> chunks_;
    std::vector<int> starts_; // index of each chunk's first line
    int size_ = 0;
};

} // namespace ui
