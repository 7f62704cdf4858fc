// The reference-counted string that carries a formula across the evaluator boundary.
// Header-only and free of Qt, so that both the program and libCompute.so use this one layout:
// a pointer to the first character, with the reference count and the length stored just before it;
// a null pointer is the empty string.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

class AnsiString {
public:
    // The block in front of the characters. The layout is part of the boundary: do not reorder.
    struct StrRec {
        int RefCount;
        int Length;
    };

    AnsiString() noexcept = default;
    AnsiString(const char* text) : AnsiString(std::string_view(text ? text : "")) {}
    AnsiString(std::string_view text) {
        if (text.empty())
            return;
        if (text.size() > static_cast<std::size_t>(MaxLength))
            throw std::bad_alloc();
        void* block = std::malloc(sizeof(StrRec) + text.size() + 1);
        if (!block)
            throw std::bad_alloc();
        auto* rec = static_cast<StrRec*>(block);
        rec->RefCount = 1;
        rec->Length = static_cast<int>(text.size());
        Data = reinterpret_cast<char*>(rec + 1);
        std::memcpy(Data, text.data(), text.size());
        Data[text.size()] = '\0';
    }
    AnsiString(const std::string& text) : AnsiString(std::string_view(text)) {}
    AnsiString(const AnsiString& other) noexcept : Data(other.Data) { AddRef(); }
    AnsiString(AnsiString&& other) noexcept : Data(other.Data) { other.Data = nullptr; }
    AnsiString& operator=(const AnsiString& other) noexcept {
        if (Data != other.Data) {
            Release();
            Data = other.Data;
            AddRef();
        }
        return *this;
    }
    AnsiString& operator=(AnsiString&& other) noexcept {
        if (this != &other) {
            Release();
            Data = other.Data;
            other.Data = nullptr;
        }
        return *this;
    }
    ~AnsiString() { Release(); }

    // The pointer that crosses the boundary (null for the empty string).
    const char* c_ptr() const noexcept { return Data; }
    // Never null: "" for the empty string.
    const char* c_str() const noexcept { return Data ? Data : ""; }
    int Length() const noexcept { return Data ? Rec()->Length : 0; }
    bool IsEmpty() const noexcept { return Data == nullptr; }
    int RefCount() const noexcept { return Data ? Rec()->RefCount : 0; }
    std::string_view View() const noexcept { return {c_str(), static_cast<std::size_t>(Length())}; }
    std::string ToStdString() const { return std::string(View()); }

    // Takes a reference to a string given as its character pointer, as a callee on the other side
    // of the boundary receives it. Null stays the empty string.
    static AnsiString FromBoundary(const char* data) noexcept {
        AnsiString s;
        s.Data = const_cast<char*>(data);
        s.AddRef();
        return s;
    }

    static constexpr int MaxLength = 0x3FFFFFF0;

private:
    StrRec* Rec() const noexcept { return reinterpret_cast<StrRec*>(Data) - 1; }
    void AddRef() noexcept {
        if (Data)
            __atomic_add_fetch(&Rec()->RefCount, 1, __ATOMIC_RELAXED);
    }
    void Release() noexcept {
        if (Data && __atomic_sub_fetch(&Rec()->RefCount, 1, __ATOMIC_ACQ_REL) == 0)
            std::free(Rec());
        Data = nullptr;
    }

    char* Data = nullptr;
};

inline bool operator==(const AnsiString& a, const AnsiString& b) noexcept { return a.View() == b.View(); }
