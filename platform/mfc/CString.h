// MFC's multibyte string: bytes of the current code page (see Mbcs), with
// the operations the wizard calls. Positions and lengths count bytes; the
// searches, case changes and trims step over double-byte characters whole.
// A value type; any thread may use its own copies.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>
#include <string_view>

class CString {
  public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(std::string text) : text_(std::move(text)) {}
    CString(std::string_view text) : text_(text) {}
    CString(char c, int count = 1) : text_(count > 0 ? count : 0, c) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    char GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
    operator const char*() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

    CString& operator=(const char* text);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char c);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }

    // 0 when equal, negative or positive as strcmp; the NoCase form compares
    // ASCII letters without regard to case.
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    // MFC's clamping: a negative first or count counts as 0, a first past
    // the end gives an empty text, a count past the end stops there.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Byte position of the first match at or after start, or -1.
    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    // Position of the first byte that is one of the characters, or -1.
    int FindOneOf(const char* characters) const;
    int ReverseFind(char c) const;

    void MakeUpper();
    void MakeLower();
    // White space (blank, tab, line ends) at the start or the end.
    void TrimLeft();
    void TrimRight();
    int Replace(const char* old, const char* replacement);
    int Remove(char c);

    // printf-style formatting into the string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The string resource of the current resource module (AfxGetResourceHandle);
    // false, leaving an empty text, when it has none.
    bool LoadString(UINT id);

  private:
    std::string text_;
};
