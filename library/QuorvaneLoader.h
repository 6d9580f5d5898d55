// Loading Quorvane at run time and finding its nine exports by name, the way a
// caller that binds late does (dlopen and dlsym; LoadLibraryW and
// GetProcAddress). Header only, for the tools, tests and benchmarks.
#pragma once

#include <array>
#include <string>

#include "library/Quorvane.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quorvane {

// The nine exports in the order of their ordinals, 12 down to 4.
inline constexpr std::array<const char*, 9> kQuorvaneExports = {
    "GetPDFTitle",   "GetPDFSubject",     "GetPDFAuthor",  "GetPDFCreator",     "GetPDFCreatedWith",
    "GetPDFKeywords", "GetPDFVersion", "GetPDFCreDateTime", "GetPDFModDateTime"};

// The library's file name on this platform.
#ifdef _WIN32
inline constexpr const wchar_t* kQuorvaneFileName = L"Quorvane.dll";
#else
inline constexpr const char* kQuorvaneFileName = "libQuorvane.so";
#endif

class TQuorvaneLibrary {
public:
  TQuorvaneLibrary() = default;
  TQuorvaneLibrary(const TQuorvaneLibrary&) = delete;
  TQuorvaneLibrary& operator=(const TQuorvaneLibrary&) = delete;
  ~TQuorvaneLibrary() { Unload(); }

#ifdef _WIN32
  // A bare name is searched for as the system searches for DLLs (the
  // program's folder first).
  bool Load(const std::wstring& File) {
    Unload();
    FModule = LoadLibraryW(File.c_str());
    if (!FModule) {
      FError = "cannot load the library (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    return FindExports();
  }
  void* Find(const char* Name) const {
    return FModule ? reinterpret_cast<void*>(GetProcAddress(FModule, Name)) : nullptr;
  }
  void Unload() {
    if (FModule) FreeLibrary(FModule);
    FModule = nullptr;
    FQueries.fill(nullptr);
  }
#else
  // A bare name is searched for as dlopen searches (the program's RUNPATH
  // among the places).
  bool Load(const std::string& File) {
    Unload();
    FModule = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FModule) {
      const char* Why = dlerror();
      FError = Why ? Why : "cannot load the library";
      return false;
    }
    return FindExports();
  }
  void* Find(const char* Name) const { return FModule ? dlsym(FModule, Name) : nullptr; }
  void Unload() {
    if (FModule) dlclose(FModule);
    FModule = nullptr;
    FQueries.fill(nullptr);
  }
#endif

  bool Loaded() const { return FModule != nullptr; }
  const std::string& Error() const { return FError; }
  // Export I in ordinal order (kQuorvaneExports).
  QuorvaneQuery Query(size_t I) const { return FQueries[I]; }
  const QuorvaneChar* Call(size_t I, const QuorvaneChar* FileName) const { return FQueries[I](FileName); }

private:
  bool FindExports() {
    for (size_t I = 0; I < kQuorvaneExports.size(); ++I) {
      FQueries[I] = reinterpret_cast<QuorvaneQuery>(Find(kQuorvaneExports[I]));
      if (!FQueries[I]) {
        FError = std::string("the library has no export ") + kQuorvaneExports[I];
        Unload();
        return false;
      }
    }
    return true;
  }

#ifdef _WIN32
  HMODULE FModule = nullptr;
#else
  void* FModule = nullptr;
#endif
  std::array<QuorvaneQuery, 9> FQueries{};
  std::string FError;
};

}  // namespace quorvane
