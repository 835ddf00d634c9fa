// The framework's string class.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/export.h"

// The framework's 8-bit string. Host and module share this one implementation, so a string
// that the module fills is owned and later freed by the host.
class FRAMEWORK_API CString {
 public:
  CString() = default;
  CString(const char* text) : m_str(text ? text : "") {}
  CString(std::string_view text) : m_str(text) {}
  CString(std::string text) : m_str(std::move(text)) {}
  CString(const char* text, std::size_t length) : m_str(text, length) {}

  // Returns the number of bytes held.
  std::size_t GetLength() const { return m_str.size(); }
  // Returns whether the string holds no byte.
  bool IsEmpty() const { return m_str.empty(); }
  // Removes every byte.
  void Empty() { m_str.clear(); }
  // Returns the bytes as a zero-terminated string, valid until the next change.
  const char* GetString() const { return m_str.c_str(); }
  // Returns a view of the bytes, valid until the next change.
  std::string_view View() const { return m_str; }
  // Gives direct access to the storage, for appending in bulk.
  std::string& Str() { return m_str; }
  const std::string& Str() const { return m_str; }

  CString& operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
  }
  CString& operator+=(std::string_view text) {
    m_str += text;
    return *this;
  }
  CString& operator+=(const char* text) {
    m_str += text;
    return *this;
  }
  CString& operator+=(char c) {
    m_str += c;
    return *this;
  }

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.m_str == b; }
  friend CString operator+(CString a, std::string_view b) {
    a.m_str += b;
    return a;
  }

 private:
  std::string m_str;
};
