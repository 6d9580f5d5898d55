// Base types every unit of the engine stands on: the root class, the exception
// family, byte streams and the object list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

using AnsiString = std::string;      // bytes, one byte per character
using WideString = std::u16string;   // UTF-16 text
using Integer = int32_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using Word = uint16_t;
using Byte = uint8_t;
using TDateTime = double;            // days since 30 December 1899, time of day as fraction

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();
};

// The common exception class of the engine.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

class EConvertError : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EDivByZero : public Exception {
public:
  EDivByZero() : Exception("Division by zero") {}
};
class EReadError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
class EOSError : public Exception { using Exception::Exception; };

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// A seekable byte stream. Read and Write return the number of bytes moved and
// never raise; ReadBuffer and WriteBuffer raise on a short count.
class TStream : public TObject {
public:
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }

  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source at its position; Count 0 copies all of Source
  // from its start. Returns the number of bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A growable stream held in memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string Data) : FData(std::move(Data)) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear();
  const char* Memory() const { return FData.data(); }
  const std::string& DataString() const { return FData; }
  // Hands the bytes over without a copy and leaves the stream empty.
  std::string TakeData();

private:
  std::string FData;
  int64_t FPosition = 0;
};

// A read-only stream over bytes that somebody else owns; it replaces a copy
// wherever bytes are only read. Writes move nothing.
class TStringViewStream : public TStream {
public:
  explicit TStringViewStream(std::string_view Data) : FData(Data) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t) override;

  std::string_view Data() const { return FData; }

private:
  std::string_view FData;
  int64_t FPosition = 0;
};

// An ordered list of objects; an owning list frees its items when they are
// deleted, replaced or when the list is cleared or destroyed.
class TObjectList : public TObject {
public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TObject* Items(Integer Index) const;
  void SetItem(Integer Index, TObject* Item);
  Integer Add(TObject* Item);
  void Insert(Integer Index, TObject* Item);
  void Delete(Integer Index);
  Integer Remove(TObject* Item);
  // Takes the item out of the list without freeing it.
  TObject* Extract(TObject* Item);
  Integer IndexOf(const TObject* Item) const;
  void Clear();
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

private:
  std::vector<TObject*> FItems;
  bool FOwnsObjects;
};

class EListError : public Exception { using Exception::Exception; };

}  // namespace quorvane
