#pragma once

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

namespace korvina::core {

// A list of records, each shared on its own. Copying the list (the save's snapshot) costs a
// reference count per record, and a later edit copies only the records it changes: the save
// worker keeps reading its copy while the event loop changes its own.
// Reading through a const list, `at()` or `constBegin()` never copies a record; writing
// through `operator[]`, `first()`, or a mutable iterator copies that one record when a
// snapshot still shares it. Loops that only look for a record should read it const and
// write only the one they change.
template <typename T>
class RecordList {
    struct Box : QSharedData {
        explicit Box(T v) : value(std::move(v)) {}
        T value;
    };
    using Handle = QSharedDataPointer<Box>;
    using Handles = QList<Handle>;

    static Handle box(T v) { return Handle(new Box(std::move(v))); }

public:
    using value_type = T;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;

    // One iterator for both kinds: the mutable one gives records to write (copied there if a
    // snapshot still shares them), the const one never copies.
    template <bool Writes>
    class Iterator {
        using Inner = std::conditional_t<Writes, typename Handles::iterator,
                                         typename Handles::const_iterator>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using reference = std::conditional_t<Writes, T&, const T&>;
        using pointer = std::conditional_t<Writes, T*, const T*>;

        Iterator() = default;
        explicit Iterator(Inner it) : m_it(it) {}
        // A mutable iterator passes where a const one is asked for.
        template <bool W = Writes>
        requires W operator Iterator<false>() const { return Iterator<false>(m_it); }

        reference operator*() const {
            if constexpr (Writes)
                return (*m_it)->value;
            else
                return m_it->constData()->value;
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator& operator++() { return ++m_it, *this; }
        Iterator operator++(int) { return Iterator(m_it++); }
        Iterator& operator--() { return --m_it, *this; }
        Iterator operator--(int) { return Iterator(m_it--); }
        Iterator& operator+=(difference_type n) { return m_it += n, *this; }
        Iterator& operator-=(difference_type n) { return m_it -= n, *this; }
        friend Iterator operator+(Iterator a, difference_type n) { return a += n; }
        friend Iterator operator+(difference_type n, Iterator a) { return a += n; }
        friend Iterator operator-(Iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(Iterator a, Iterator b) { return a.m_it - b.m_it; }
        friend bool operator==(Iterator a, Iterator b) { return a.m_it == b.m_it; }
        friend auto operator<=>(Iterator a, Iterator b) { return (a.m_it - b.m_it) <=> 0; }

        // Swapping moves the shares, never the records (sorting copies nothing).
        friend void iter_swap(Iterator a, Iterator b) requires Writes {
            std::swap(*a.m_it, *b.m_it);
        }

    private:
        friend class RecordList;
        Inner m_it{};
    };
    using iterator = Iterator<true>;
    using const_iterator = Iterator<false>;

    RecordList() = default;
    RecordList(std::initializer_list<T> records) { appendRange(records.begin(), records.end()); }
    template <typename It>
    requires(!std::is_integral_v<It>) RecordList(It first, It last) { appendRange(first, last); }
    // From a plain list of records; each becomes a share of its own.
    RecordList(const QList<T>& records) { appendRange(records.begin(), records.end()); }

    // Records as a plain list (copies each).
    [[nodiscard]] QList<T> toList() const { return QList<T>(begin(), end()); }

    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] bool empty() const { return m_items.isEmpty(); }

    [[nodiscard]] const T& at(qsizetype i) const { return m_items.at(i).constData()->value; }
    [[nodiscard]] const T& operator[](qsizetype i) const { return at(i); }
    [[nodiscard]] T& operator[](qsizetype i) { return m_items[i]->value; }
    [[nodiscard]] T value(qsizetype i, const T& fallback = T()) const {
        return i >= 0 && i < size() ? at(i) : fallback;
    }

    [[nodiscard]] const T& first() const { return at(0); }
    [[nodiscard]] T& first() { return (*this)[0]; }
    [[nodiscard]] const T& last() const { return at(size() - 1); }
    [[nodiscard]] T& last() { return (*this)[size() - 1]; }
    [[nodiscard]] const T& front() const { return first(); }
    [[nodiscard]] T& front() { return first(); }
    [[nodiscard]] const T& back() const { return last(); }
    [[nodiscard]] T& back() { return last(); }

    [[nodiscard]] const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    [[nodiscard]] const_iterator end() const { return const_iterator(m_items.cend()); }
    [[nodiscard]] const_iterator cbegin() const { return begin(); }
    [[nodiscard]] const_iterator cend() const { return end(); }
    [[nodiscard]] const_iterator constBegin() const { return begin(); }
    [[nodiscard]] const_iterator constEnd() const { return end(); }
    [[nodiscard]] iterator begin() { return iterator(m_items.begin()); }
    [[nodiscard]] iterator end() { return iterator(m_items.end()); }

    void reserve(qsizetype n) { m_items.reserve(n); }
    // Makes every record this list's own: no snapshot shares any of them afterwards.
    void detach() {
        for (Handle& h : m_items) h.detach();
    }
    void clear() { m_items.clear(); }

    void append(const T& record) { m_items.append(box(record)); }
    void append(T&& record) { m_items.append(box(std::move(record))); }
    void append(const RecordList& other) { m_items.append(other.m_items); }
    void append(RecordList&& other) { m_items.append(std::move(other.m_items)); }
    void push_back(const T& record) { append(record); }
    void push_back(T&& record) { append(std::move(record)); }
    void prepend(const T& record) { m_items.prepend(box(record)); }
    void prepend(T&& record) { m_items.prepend(box(std::move(record))); }
    void insert(qsizetype i, T record) { m_items.insert(i, box(std::move(record))); }
    iterator insert(const_iterator at, T record) {
        const qsizetype i = at.m_it - m_items.cbegin();
        m_items.insert(i, box(std::move(record)));
        return begin() + i;
    }
    void replace(qsizetype i, T record) { m_items.replace(i, box(std::move(record))); }
    RecordList& operator<<(const T& record) { return append(record), *this; }
    RecordList& operator<<(T&& record) { return append(std::move(record)), *this; }
    RecordList& operator+=(const T& record) { return append(record), *this; }
    RecordList& operator+=(const RecordList& other) { return append(other), *this; }

    void removeAt(qsizetype i) { m_items.removeAt(i); }
    void remove(qsizetype i, qsizetype n = 1) { m_items.remove(i, n); }
    void removeLast() { m_items.removeLast(); }
    T takeAt(qsizetype i) {
        T record = at(i);
        m_items.removeAt(i);
        return record;
    }
    // Removes the records `pred` holds for, reading each const; returns how many.
    template <typename Pred>
    qsizetype removeIf(Pred pred) {
        return m_items.removeIf([&](const Handle& h) { return pred(h.constData()->value); });
    }
    qsizetype removeAll(const T& record) {
        return removeIf([&](const T& r) { return r == record; });
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const qsizetype i = first.m_it - m_items.cbegin();
        m_items.remove(i, last.m_it - first.m_it);
        return begin() + i;
    }

    [[nodiscard]] qsizetype indexOf(const T& record, qsizetype from = 0) const {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i)
            if (at(i) == record) return i;
        return -1;
    }
    // The first index from `from` whose record `match` holds for, read const; -1 when none.
    template <typename Match>
    [[nodiscard]] qsizetype indexWhere(Match match, qsizetype from = 0) const {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i)
            if (match(at(i))) return i;
        return -1;
    }
    // Runs `edit` on each record `match` holds for (read const), so only those are copied
    // away from a snapshot; returns how many.
    template <typename Match, typename Edit>
    qsizetype editWhere(Match match, Edit edit) {
        qsizetype edited = 0;
        for (qsizetype i = 0; i < size(); ++i) {
            if (!match(at(i))) continue;
            edit((*this)[i]);
            ++edited;
        }
        return edited;
    }
    // Sorts the shares by `less` on the records: no record is copied or moved.
    template <typename Less>
    void sortBy(Less less) {
        std::stable_sort(m_items.begin(), m_items.end(), [&](const Handle& a, const Handle& b) {
            return less(a.constData()->value, b.constData()->value);
        });
    }
    [[nodiscard]] bool contains(const T& record) const { return indexOf(record) >= 0; }
    [[nodiscard]] RecordList mid(qsizetype pos, qsizetype length = -1) const {
        RecordList out;
        out.m_items = m_items.mid(pos, length);
        return out;
    }
    [[nodiscard]] RecordList sliced(qsizetype pos, qsizetype n) const {
        RecordList out;
        out.m_items = m_items.sliced(pos, n);
        return out;
    }
    void move(qsizetype from, qsizetype to) { m_items.move(from, to); }
    void swap(RecordList& other) noexcept { m_items.swap(other.m_items); }

    // Shared records compare by identity first, so comparing a list with its snapshot reads
    // no record.
    friend bool operator==(const RecordList& a, const RecordList& b) {
        if (a.size() != b.size()) return false;
        if (a.m_items.constData() == b.m_items.constData()) return true;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const Box* x = a.m_items.at(i).constData();
            const Box* y = b.m_items.at(i).constData();
            if (x != y && !(x->value == y->value)) return false;
        }
        return true;
    }
    friend bool operator==(const RecordList& a, const QList<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    template <typename It>
    void appendRange(It first, It last) {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>)
            m_items.reserve(m_items.size() + std::distance(first, last));
        for (; first != last; ++first) m_items.append(box(*first));
    }

    Handles m_items;
};

}  // namespace korvina::core
