/*
 * Tests a wide-character file layer: streams and handles opened by mode words, existence and
 * wildcard checks, attributes, file identities, path splitting and normalising, and inserting
 * bytes into a stream. Each test gets a fresh folder from SetUp, and TearDown removes it. Every
 * file a test creates must be named through Path or added to FMade by hand, because on POSIX only
 * those names are unlinked. Make and ReadAll write and read whole files through the library
 * itself, so expected contents are checked by a second, independent open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ExtraFiles.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace quorvane;

namespace {

// Each byte becomes one code unit, so only ASCII text converts correctly; non-ASCII names are
// built directly as WideString (see UnicodeFileNames).
WideString W(std::string_view s) { return WideString(s.begin(), s.end()); }

#ifdef _WIN32
const std::string kSep = "\\";
// The reinterpret_cast holds on Windows, where wchar_t and char16_t are both 16 bits wide.
const wchar_t* Api(const WideString& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
#else
const std::string kSep = "/";
#endif

// A fresh folder under the temporary path, removed with everything in it.
class FileStreamTest : public ::testing::Test {
protected:
  // The temporary path is narrowed unit by unit, so it must be ASCII; it already ends in a
  // delimiter (checked in TempAndFullPaths), so no separator is added before the folder name.
  void SetUp() override {
    const WideString tmp = GetWideTempPath();
    std::string base(tmp.begin(), tmp.end());
#ifdef _WIN32
    base += "qvfiles" + std::to_string(GetCurrentProcessId()) + "-";
    // Starting from the tick count and counting up finds a free name; the process id in the prefix
    // keeps parallel test processes apart.
    for (unsigned n = GetTickCount();; ++n) {
      if (CreateDirectoryW(Api(W(base + std::to_string(n))), nullptr)) {
        base += std::to_string(n);
        break;
      }
      // Any failure other than an existing name is fatal, which ends SetUp, and googletest then
      // skips the test body.
      ASSERT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    }
#else
    // mkdtemp rewrites the six X characters in place through base.data(), so base holds the
    // created folder's name afterwards.
    char templ[] = "qvfilesXXXXXX";
    base += templ;
    ASSERT_NE(mkdtemp(base.data()), nullptr);
#endif
    FDir = base;
  }
  // On Windows every non-directory entry is deleted whether or not FMade lists it; on POSIX only
  // recorded names are. Neither branch descends into sub.d, so a test that fills it must empty it
  // itself.
  void TearDown() override {
#ifdef _WIN32
    // Names may be beyond ASCII: delete whatever the folder holds.
    WIN32_FIND_DATAW data;
    const WideString dir = W(FDir + kSep);
    HANDLE h = FindFirstFileW(Api(dir + u"*"), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const WideString name = dir + reinterpret_cast<const char16_t*>(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
          // Clearing the attributes first lets DeleteFileW remove files that AttributesRoundTrip
          // left read-only or hidden.
          SetFileAttributesW(Api(name), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(Api(name));
        }
      } while (FindNextFileW(h, &data));
      FindClose(h);
    }
    // Only the subfolder named sub.d is removed, and only if it is empty by now.
    RemoveDirectoryW(Api(W(FDir + kSep + "sub.d")));
    RemoveDirectoryW(Api(W(FDir)));
#else
    // Names that were recorded but never created, such as missing.bin, simply make unlink fail,
    // which is ignored.
    for (const auto& name : FMade) unlink((FDir + "/" + name).c_str());
    rmdir((FDir + "/sub.d").c_str());
    rmdir(FDir.c_str());
#endif
  }
  // The wide path of Name inside the folder.
  WideString Path(const std::string& Name) {
    // The name is recorded even if no file is ever made under it, so teardown tries it anyway.
    FMade.push_back(Name);
    return W(FDir + kSep + Name);
  }
  WideString Make(const std::string& Name, const std::string& Content) {
    const WideString p = Path(Name);
    auto s = OpenWideFileStream(p, kFileModeCreate);
    s->WriteBuffer(Content.data(), static_cast<int64_t>(Content.size()));
    return p;
  }
  std::string ReadAll(const WideString& P) {
    auto s = OpenWideFileStream(P, kFileModeReadShareRead);
    // The buffer is sized from Size() and filled by one ReadBuffer, so an empty file yields an
    // empty string.
    std::string out(static_cast<size_t>(s->Size()), '\0');
    s->ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
    return out;
  }
  std::string FDir;
  std::vector<std::string> FMade;
};

}  // namespace

// Traces "0123456789": read at 3 gives "3456", a write at 5 overwrites two bytes, short reads
// return counts instead of throwing, and a failed seek returns -1.
TEST_F(FileStreamTest, ReadSeekWriteAndTruncate) {
  const WideString p = Make("a.bin", "0123456789");
  {
    TRividADAWideFileStream s(p, 0x22);  // read and write, others may read
    EXPECT_NE(s.Handle(), kInvalidFileHandle);
    EXPECT_EQ(s.Size(), 10);
    char buf[16] = {0};
    EXPECT_EQ(s.Seek(3, soBeginning), 3);
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    // After the 4-byte read the position is 7; moving back 2 lands on 5, where "ab" replaces "56".
    EXPECT_EQ(s.Seek(-2, soCurrent), 5);
    EXPECT_EQ(s.Write("ab", 2), 2);
    EXPECT_EQ(s.Seek(-1, soEnd), 9);
    EXPECT_EQ(s.Read(buf, 16), 1);
    EXPECT_EQ(s.Read(buf, 16), 0);  // at the end
    EXPECT_EQ(s.Seek(-1, soBeginning), -1);
    // The position was 10 after the final read; truncating to 4 pulls it back to the new end.
    s.SetSize(4);
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(s.Size(), 4);
    s.SetSize(6);  // grows with zeros
    EXPECT_EQ(s.Size(), 6);
    EXPECT_THROW(s.SetSize(-1), EOSError);
  }
  // The explicit length keeps the two zero bytes that SetSize(6) added, which a plain literal
  // would cut off.
  EXPECT_EQ(ReadAll(p), std::string("0123\0\0", 6));

  // A create truncates an existing file.
  { TRividADAWideFileStream s(p, 0xFF00); }
  EXPECT_EQ(ReadAll(p), "");
}

// Write reports a refusal as a zero count, and WriteBuffer turns that zero into EWriteError; the
// refused write leaves the stream readable.
TEST_F(FileStreamTest, ReadOnlyStreamRefusesWrites) {
  const WideString p = Make("r.bin", "abc");
  TRividADAWideFileStream s(p, 0x20);
  EXPECT_EQ(s.Write("x", 1), 0);
  EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
  char c;
  s.ReadBuffer(&c, 1);
  EXPECT_EQ(c, 'a');
}

TEST_F(FileStreamTest, WriteOnlyStreamRefusesReads) {
  const WideString p = Make("w.bin", "abc");
  {
    TRividADAWideFileStream s(p, 0x21);
    char c = 0;
    EXPECT_EQ(s.Read(&c, 1), 0);
    EXPECT_THROW(s.ReadBuffer(&c, 1), EReadError);
    // The refused read does not move the position, so the following write lands at offset 0 and
    // replaces only 'a'.
    EXPECT_EQ(s.Position(), 0);
    s.WriteBuffer("x", 1);
  }
  EXPECT_EQ(ReadAll(p), "xbc");
}

// For each mode word, OpenWideFileHandle, CanOpenWideFile and the stream constructor must agree on
// an existing file. A mode that opens it must not open a missing file, and every mode must throw
// EFCreateError for one of the two.
TEST_F(FileStreamTest, ModeWord) {
  const WideString p = Make("m.bin", "data");
  const WideString missing = Path("missing.bin");
  struct Case {
    Word mode;
    bool opens;
  } cases[] = {
      {0x00, true},  {0x01, true},  {0x02, true},  {0x03, false}, {0x10, true},  {0x20, true},
      {0x22, true},  {0x12, true},  {0x30, true},  {0x40, true},  {0x42, true},  {0x50, false},
      {0xF0, false}, {0xF3, false}, {0x0120, true}, {0x8020, true}, {0xFEFF, false}, {0xFEF2, false},
  };
  for (const auto& c : cases) {
    const TFileHandle h = OpenWideFileHandle(p, c.mode);
    EXPECT_EQ(h != kInvalidFileHandle, c.opens) << std::hex << c.mode;
    CloseWideFileHandle(h);
    EXPECT_EQ(CanOpenWideFile(p, c.mode), c.opens) << std::hex << c.mode;
    if (c.opens) {
      // The temporary stream is built and destroyed within the expression, so it closes before the
      // next open and cannot block it.
      EXPECT_NO_THROW(TRividADAWideFileStream(p, c.mode)) << std::hex << c.mode;
      EXPECT_EQ(OpenWideFileHandle(missing, c.mode), kInvalidFileHandle);
    }
    try {
      // Modes that open p are tried on the missing file, and the others on p, so each case reaches
      // the throwing path.
      TRividADAWideFileStream s(c.opens ? missing : p, c.mode);
      ADD_FAILURE() << "opened with mode " << std::hex << c.mode;
    } catch (const EFCreateError& e) {
      EXPECT_STREQ(e.what(), "Error");
    }
  }
  // Matching contents show that no mode in the table truncated or wrote the file.
  EXPECT_EQ(ReadAll(p), "data");  // no open mode changed the file
  EXPECT_FALSE(WideFileExists(missing));

  // $FF20 and above create.
  const WideString made = Path("made.bin");
  // Probing with a create mode is not free of effects: CanOpenWideFile actually creates the file.
  EXPECT_TRUE(CanOpenWideFile(made, 0xFF20));
  EXPECT_TRUE(WideFileExists(made));
  { TRividADAWideFileStream s(made, 0xFFFF, 0644); }
  EXPECT_EQ(ReadAll(made), "");
}

TEST_F(FileStreamTest, ReadingWithSharedReadKeepsWritersOut) {
  const WideString p = Make("locked.pdf", "%PDF-1.4");
  {
    auto reader = OpenWideFileStream(p, 0x20);
    struct Case {
      Word mode;
      bool allowed;
    } cases[] = {
        {0x20, true},     // another reader that lets others read
        {0x40, true},     // a reader that lets others read and write
        {0x10, false},    // a reader that wants it exclusively
        {0x21, false},    // writers, whatever they share
        {0x22, false},
        {0x41, false},
        {0x42, false},
        {0x12, false},
        {0xFF00, false},  // a create, which would empty it
    };
    for (const auto& c : cases) EXPECT_EQ(CanOpenWideFile(p, c.mode), c.allowed) << std::hex << c.mode;
    EXPECT_THROW(TRividADAWideFileStream(p, 0xFF00), EFCreateError);
  }
  EXPECT_EQ(ReadAll(p), "%PDF-1.4");
  // Once the reader is gone, a writer gets in, and an exclusive holder keeps
  // the reader out.
  auto writer = OpenWideFileStream(p, 0x12);
  EXPECT_FALSE(CanOpenWideFile(p, 0x20));
}

TEST_F(FileStreamTest, ExistenceTests) {
  Make("one.pdf", "x");
  Make("two.txt", "y");
  // sub is built without Path and stays out of FMade; TearDown removes it by its fixed name sub.d.
  const WideString sub = W(FDir + kSep + "sub.d");
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryW(Api(sub), nullptr));
#else
  ASSERT_EQ(mkdir((FDir + "/sub.d").c_str(), 0755), 0);
#endif
  struct Case {
    WideString name;
    bool file, directory;
  } cases[] = {
      {W(FDir + kSep + "one.pdf"), true, false},
      {W(FDir + kSep + "nothing.pdf"), false, false},
      {W(FDir), false, true},
      {sub, false, true},
      {W(FDir + kSep + "one.pdf" + kSep), false, false},
      {W(FDir + kSep + "*.pdf"), true, false},
      {W(FDir + kSep + "tw?.txt"), true, false},
      {W(FDir + kSep + "*.d"), false, false},  // the first match is a directory
      {W(FDir + kSep + "*.none"), false, false},
      {W(FDir + kSep + "[o]ne.pdf"), false, false},  // brackets are no wildcards
      {u"", false, false},
  };
  for (const auto& c : cases) {
    // The narrowed name serves only the failure messages; every name here is ASCII.
    const std::string name(c.name.begin(), c.name.end());
    EXPECT_EQ(WideFileExists(c.name), c.file) << name;
    EXPECT_EQ(FindWideFile(c.name), c.file) << name;
    EXPECT_EQ(WideDirectoryExists(c.name), c.directory) << name;
  }
  // Deleting returns true once, then false for the same name, and false for a directory; after
  // that, tw?.txt no longer matches anything.
  EXPECT_TRUE(WideDeleteFile(W(FDir + kSep + "two.txt")));
  EXPECT_FALSE(WideDeleteFile(W(FDir + kSep + "two.txt")));
  EXPECT_FALSE(WideDeleteFile(sub));
  EXPECT_FALSE(WideFileExists(W(FDir + kSep + "tw?.txt")));
}

TEST_F(FileStreamTest, WildcardsMatchAsTheSystemFinds) {
  // Names that begin with a dot are matched like any other; "*" alone meets
  // "." first, a directory; wildcards stand in the last name only.
  Make(".hidden.pdf", "x");
  const std::string sub = FDir + kSep + "sub.d";
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryW(Api(W(sub)), nullptr));
#else
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
#endif
  // The name with a separator goes into FMade as well, but in.pdf is deleted explicitly at the end
  // so that sub.d is empty for its removal.
  Make("sub.d" + kSep + "in.pdf", "y");
  struct Case {
    std::string Name;
    bool File;
  } cases[] = {
      {"*.pdf", true},
      {"?hidden.pdf", true},
      {".hid*", true},
      {"*", false},  // the first match is "."
      {"sub.d" + kSep + "*.pdf", true},
      {"s*.d" + kSep + "in.pdf", false},
      {"su?.d" + kSep + "*.pdf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WideFileExists(W(FDir + kSep + c.Name)), c.File) << c.Name;
  EXPECT_TRUE(WideDeleteFile(W(sub + kSep + "in.pdf")));
}

TEST_F(FileStreamTest, UnicodeFileNames) {
  // e with acute, euro sign, and a character outside the BMP (a surrogate pair).
  const WideString name = u"caf\u00e9 \u20ac \U0001F600.pdf";
  // Path would widen these UTF-8 bytes one by one, so the wide name is built directly and only the
  // UTF-8 spelling is recorded, for the POSIX unlink.
  FMade.push_back("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80.pdf");
  const WideString p = W(FDir + kSep) + name;
  { auto s = OpenWideFileStream(p, kFileModeCreate); s->WriteBuffer("u", 1); }
#ifdef _WIN32
  // The system lists the name as it was given, surrogate pair included.
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Api(W(FDir + kSep + "caf*")), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  // The name comes back as it was given, which shows that the library wrote the surrogate pair
  // unchanged.
  EXPECT_EQ(WideString(reinterpret_cast<const char16_t*>(data.cFileName)), name);
#else
  struct stat st;
  EXPECT_EQ(stat((FDir + "/" + FMade.back()).c_str(), &st), 0);  // stored as UTF-8
#endif
  EXPECT_TRUE(WideFileExists(p));
  EXPECT_EQ(ReadAll(p), "u");
  // Splitting off the name keeps the surrogate pair of the last character intact.
  EXPECT_EQ(ExtractWideFileName(p), name);
}

TEST_F(FileStreamTest, AttributesRoundTrip) {
  const WideString p = Make("attr.pdf", "x");
#ifdef _WIN32
  // Attributes the system set come back as they were after the library cleared
  // them to archive only, as it does around a read.
  const uint32_t cases[] = {
      kFileAttributeArchive,
      kFileAttributeArchive | kFileAttributeReadOnly,
      kFileAttributeArchive | FILE_ATTRIBUTE_HIDDEN,
      kFileAttributeArchive | FILE_ATTRIBUTE_HIDDEN | kFileAttributeReadOnly,
  };
  for (const uint32_t a : cases) {
    ASSERT_TRUE(SetFileAttributesW(Api(p), a));
    const uint32_t saved = GetWideFileAttributes(p);
    EXPECT_EQ(saved, a) << std::hex << a;
    EXPECT_TRUE(SetWideFileAttributes(p, kFileAttributeArchive));
    EXPECT_EQ(GetFileAttributesW(Api(p)), kFileAttributeArchive) << std::hex << a;
    EXPECT_TRUE(SetWideFileAttributes(p, saved));
    EXPECT_EQ(GetFileAttributesW(Api(p)), a) << std::hex << a;
  }
#else
  const std::string path(p.begin(), p.end());
  struct Case {
    mode_t mode;
    uint32_t attributes;
  } cases[] = {
      {0644, kFileAttributeArchive},
      {0444, kFileAttributeArchive | kFileAttributeReadOnly},
      {0464, kFileAttributeArchive | kFileAttributeReadOnly},
      {0600, kFileAttributeArchive},
      {0400, kFileAttributeArchive | kFileAttributeReadOnly},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const uint32_t saved = GetWideFileAttributes(p);
    // On POSIX, archive is always set, and read-only follows the owner write bit alone: 0464
    // counts as read-only even though the group may write.
    EXPECT_EQ(saved, c.attributes) << std::oct << c.mode;
    // What the library does around a read: archive only, then the saved value back.
    EXPECT_TRUE(SetWideFileAttributes(p, kFileAttributeArchive));
    struct stat st;
    stat(path.c_str(), &st);
    // Setting archive only adds the owner write bit and keeps the rest, so 0444 becomes 0644 and
    // 0464 becomes 0664.
    EXPECT_EQ(st.st_mode & 07777, c.mode | S_IWUSR) << std::oct << c.mode;
    EXPECT_EQ(GetWideFileAttributes(p), kFileAttributeArchive);
    EXPECT_TRUE(SetWideFileAttributes(p, saved));
    stat(path.c_str(), &st);
    // Restoring the saved value clears the owner write bit again exactly when it was clear before,
    // so each mode returns unchanged.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mode;
  }
#endif
  const WideString missing = W(FDir + kSep + "gone.pdf");
  EXPECT_EQ(GetWideFileAttributes(missing), kInvalidFileAttributes);
  EXPECT_FALSE(SetWideFileAttributes(missing, kFileAttributeArchive));
  EXPECT_FALSE(SetWideFileAttributes(p, kInvalidFileAttributes));  // a failed read is never written back
  // For the fixture folder the result is the directory flag alone, with no archive bit, on both
  // platforms.
  EXPECT_EQ(GetWideFileAttributes(W(FDir)), kFileAttributeDirectory);
}

TEST_F(FileStreamTest, IdentityTellsFilesApart) {
  const WideString a = Make("id-a.pdf", "x");
  const WideString b = Make("id-b.pdf", "x");  // same size and content, another file
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryW(Api(W(FDir + kSep + "sub.d")), nullptr));
#else
  ASSERT_EQ(mkdir((FDir + "/sub.d").c_str(), 0755), 0);
#endif
  // This reaches id-a.pdf through sub.d and "..", a different spelling of the same file, so the
  // identities must be equal.
  const WideString aAgain = W(FDir + kSep + "sub.d" + kSep + ".." + kSep + "id-a.pdf");
  TFileIdentity ia, ib, iaAgain, none;
  ASSERT_TRUE(GetWideFileIdentity(a, ia));
  ASSERT_TRUE(GetWideFileIdentity(b, ib));
  ASSERT_TRUE(GetWideFileIdentity(aAgain, iaAgain));
  EXPECT_EQ(ia, iaAgain);
  EXPECT_FALSE(ia == ib);
  EXPECT_FALSE(GetWideFileIdentity(W(FDir + kSep + "gone.pdf"), none));
  EXPECT_FALSE(GetWideFileIdentity(WideString(), none));
}

TEST_F(FileStreamTest, TempAndFullPaths) {
  const WideString tmp = GetWideTempPath();
  ASSERT_FALSE(tmp.empty());
  // SetUp relies on this trailing delimiter when it appends the folder name.
  EXPECT_EQ(tmp.back(), kPathDelimiter);
  EXPECT_TRUE(WideDirectoryExists(tmp));

  struct Case {
    const char* in;
    std::string expected;
  };
#ifdef _WIN32
  wchar_t cwd[MAX_PATH + 1] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, cwd), 0u);
  std::string here(cwd, cwd + wcslen(cwd));
  // A drive root such as "C:\" keeps its backslash; dropping it lets the cases add exactly one.
  if (here.back() == '\\') here.pop_back();  // a drive's root
  // The parent of "C:\work" is "C:" (rfind gives 2), so "..\name.pdf" becomes "C:\name.pdf". At a
  // root, rfind finds nothing and std::max yields npos, which keeps the whole string.
  const std::string up = here.substr(0, std::max<size_t>(here.rfind('\\'), 2));
  const Case cases[] = {
      {"C:\\a\\b\\..\\c\\.\\d.pdf", "C:\\a\\c\\d.pdf"},
      {"C:/a/b/d.pdf", "C:\\a\\b\\d.pdf"},
      {"C:\\a\\\\b\\", "C:\\a\\b\\"},
      {"C:\\..\\x", "C:\\x"},
      {"C:\\", "C:\\"},
      {"name.pdf", here + "\\name.pdf"},
      {"..\\name.pdf", up + "\\name.pdf"},
      {"", ""},
  };
#else
  std::vector<char> cwd(4096);
  ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
  const std::string here = cwd.data();
  const std::string up = here.substr(0, std::max<size_t>(here.rfind('/'), 1));
  const Case cases[] = {
      {"/a/b/../c/./d.pdf", "/a/c/d.pdf"},
      {"/a//b/", "/a/b/"},
      {"/../x", "/x"},
      {"/", "/"},
      {"name.pdf", here + "/name.pdf"},
      {"../name.pdf", up + "/name.pdf"},
      {"", ""},
  };
#endif
  // The expected results show the normalising rules: "." segments drop, ".." removes one segment
  // but stops at the root, doubled separators collapse, a trailing separator stays, and an empty
  // path stays empty.
  for (const auto& c : cases) EXPECT_EQ(GetWideFullPath(W(c.in)), W(c.expected)) << c.in;
}

TEST(FilePathParts, NamePathAndExtension) {
  struct Case {
    const char16_t* in;
    const char16_t *name, *path, *ext, *changed;
  } cases[] = {
      {u"C:\\dir\\name.pdf", u"name.pdf", u"C:\\dir\\", u".pdf", u"C:\\dir\\name.txt"},
      {u"C:name.pdf", u"name.pdf", u"C:", u".pdf", u"C:name.txt"},
      {u"C:\\dir.x\\name", u"name", u"C:\\dir.x\\", u"", u"C:\\dir.x\\name.txt"},
      {u"a.b.c", u"a.b.c", u"", u".c", u"a.b.txt"},
      {u"dir\\", u"", u"dir\\", u"", u"dir\\.txt"},
      {u"name.", u"name.", u"", u".", u"name.txt"},
      {u"", u"", u"", u"", u".txt"},
#ifdef _WIN32
      // "/" separates nothing here.
      {u"/home/u/x.pdf", u"/home/u/x.pdf", u"", u".pdf", u"/home/u/x.txt"},
      {u"/home/u.d/x", u"/home/u.d/x", u"", u".d/x", u"/home/u.txt"},
#else
      {u"/home/u/x.pdf", u"x.pdf", u"/home/u/", u".pdf", u"/home/u/x.txt"},
      {u"/home/u.d/x", u"x", u"/home/u.d/", u"", u"/home/u.d/x.txt"},
#endif
  };
  // On Windows, "/" is no separator, so for "/home/u.d/x" the extension starts at the last dot in
  // the whole string, ".d/x", and replacing it gives "/home/u.txt".
  for (const auto& c : cases) {
    const std::u16string_view in = c.in;
    EXPECT_EQ(ExtractWideFileName(in), c.name);
    EXPECT_EQ(ExtractWideFilePath(in), c.path);
    EXPECT_EQ(ExtractWideFileExt(in), c.ext);
    EXPECT_EQ(ChangeWideFileExt(in, u".txt"), c.changed);
  }
}

// The cases show the rule: data goes in at offset at, and the position moves forward by the data
// length only when it is at or beyond at. An offset outside 0 to size changes nothing, and empty
// data is a no-op.
TEST(InsertIntoStream, MovesTheTailAndThePosition) {
  std::string big(100000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  struct Case {
    std::string content;
    std::string data;
    Integer at;
    int64_t position, newPosition;
    std::string expected;
  } cases[] = {
      {big, "XYZ", 0, 500, 503, "XYZ" + big},
      {big, "XYZ", 70000, 69999, 69999, big.substr(0, 70000) + "XYZ" + big.substr(70000)},
      {big, "XYZ", 100000, 100000, 100003, big + "XYZ"},
      {big, std::string(70000, '#'), 1, 0, 0, big.substr(0, 1) + std::string(70000, '#') + big.substr(1)},
      {"abcdef", "12", 3, 3, 5, "abc12def"},
      {"abcdef", "12", 3, 2, 2, "abc12def"},
      {"abcdef", "", 3, 2, 2, "abcdef"},
      {"abcdef", "12", 7, 1, 1, "abcdef"},   // past the end: nothing
      {"abcdef", "12", -1, 1, 1, "abcdef"},  // before the start: nothing
      {"", "12", 0, 0, 2, "12"},
  };
  // The content of 100000 bytes repeats the alphabet, so any byte moved to the wrong place shows
  // up in the comparison.
  for (const auto& c : cases) {
    TMemoryStream s(c.content);
    s.SetPosition(c.position);
    InsertIntoStream(s, c.data, c.at);
    EXPECT_EQ(s.DataString(), c.expected) << c.content.size() << " at " << c.at;
    EXPECT_EQ(s.Position(), c.newPosition) << c.content.size() << " at " << c.at;
  }
}

// On a file stream the same rule holds: position 10 is at or beyond offset 0, so it moves to 13
// while the size grows by 3.
TEST_F(FileStreamTest, InsertIntoFileStream) {
  const WideString p = Make("ins.bin", std::string(100000, 'z'));
  {
    auto s = OpenWideFileStream(p, 0x12);
    s->SetPosition(10);
    InsertIntoStream(*s, "abc", 0);
    EXPECT_EQ(s->Size(), 100003);
    // The stream closes at the end of this scope, before ReadAll opens the file again to check
    // what is on disk.
    EXPECT_EQ(s->Position(), 13);
  }
  EXPECT_EQ(ReadAll(p), "abc" + std::string(100000, 'z'));
}
