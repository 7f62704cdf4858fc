// The class library's string list: lines of text with name=value lookup, CR LF text and comma text.
// Every table of texts in the program (language sections, title lines, section fields) is one of these.
#pragma once

#include <QString>
#include <QStringList>

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines) : Lines(lines) {}

    int Count() const { return static_cast<int>(Lines.size()); }
    int Add(const QString& s);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear() { Lines.clear(); }
    void Exchange(int a, int b);
    // Lines compared without regard to case, as the class library's unsorted list does.
    int IndexOf(const QString& s) const;
    void Sort();

    // An index outside 0..Count-1 raises Exception("List index out of bounds (N)"), as the class library does.
    const QString& operator[](int index) const;
    QString& operator[](int index);
    QString Strings(int index) const { return (*this)[index]; }

    // name=value lines: the name is the text before the first "=", compared without regard to case.
    int IndexOfName(const QString& name) const;
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;  // "" when there is no such line
    void SetValue(const QString& name, const QString& value);  // an empty value deletes the line

    // Lines joined and each ended by CR LF; setting splits at CR LF, CR or LF.
    QString Text() const;
    void SetText(const QString& text);

    // Comma text in the class library's quoting (see stringlist.cpp).
    QString CommaText() const;
    void SetCommaText(const QString& text);

    const QStringList& List() const { return Lines; }
    bool operator==(const TStringList& other) const { return Lines == other.Lines; }

private:
    void CheckIndex(int index) const;
    QStringList Lines;
};
