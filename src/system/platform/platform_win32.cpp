// The console services on Windows: file handles opened by wide names, the console's modes
// and its UTF-16 text, the console control handler, and the raw command line.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace zarvel::system::platform {
namespace {

// How many bytes of console text are turned into UTF-16 at once.
constexpr size_t kConsoleChunk = 4096;

struct Win32State {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  bool stdinConsole = false;
  bool stdinPipe = false;
  bool stdinFile = false;  ///< a disk file: answers are read from it in blocks
  bool stdoutConsole = false;
  DWORD savedMode = 0;
  bool modeChanged = false;
  bool lineUnfinished = false;    ///< the console still holds the rest of a line read in part
  wchar_t highSurrogate = 0;      ///< first half of a key typed as a surrogate pair
  std::array<char, 4> pending{};  ///< start of a UTF-8 sequence the last console write cut
  size_t pendingLength = 0;
  bool handlerInstalled = false;
  HANDLE breakEvent = nullptr;
  std::atomic<int> breakMode{0};
  std::atomic<bool> breakPressed{false};
  std::atomic<bool> readingLine{false};  ///< inside a line read of the console's line mode
  std::atomic<bool> enterInjected{false};
};

Win32State win32;

// Ends a line read of the console's line mode by typing Enter behind it, for consoles whose
// line read goes on through the break key (wine's does); the line is then dropped.
void injectEnter() {
  INPUT_RECORD keys[2] = {};
  for (INPUT_RECORD& key : keys) {
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    key.Event.KeyEvent.wVirtualScanCode = 0x1C;
    key.Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  keys[0].Event.KeyEvent.bKeyDown = TRUE;
  DWORD written = 0;
  WriteConsoleInputW(win32.in, keys, 2, &written);
  win32.enterInjected.store(true);
}

// The console control handler runs on a thread of its own: it only records the break, wakes
// a wait for input and ends a line read.
BOOL WINAPI onControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  int mode = win32.breakMode.load();
  if (mode == 0) return FALSE;
  if (mode == 2) {
    win32.breakPressed.store(true);
    SetEvent(win32.breakEvent);
    if (win32.readingLine.exchange(false)) injectEnter();
  }
  return TRUE;
}

HANDLE handleOf(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// A read at an offset moves the position of a synchronous handle, which it then puts back:
// the reads and moves of files on disk take turns, so that workers reading pieces of a file
// at their offsets and the caller reading it on never see each other's positions.
std::mutex diskReads;

intptr_t numberOf(HANDLE handle) {
  return reinterpret_cast<intptr_t>(handle);
}

// The name as UTF-16: read as UTF-8, or in the ANSI code page when it is not well-formed
// UTF-8, so that the names of older list files still open.
std::wstring wideName(const char* name) {
  for (UINT page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    int length = MultiByteToWideChar(page, flags, name, -1, nullptr, 0);
    if (length <= 0) continue;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(page, flags, name, -1, wide.data(), length);
    wide.pop_back();
    return wide;
  }
  return {};
}

std::string utf8Of(const wchar_t* text, size_t count) {
  if (count == 0) return {};
  int length = static_cast<int>(count);
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

bool sameFile(HANDLE file, HANDLE other) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (other == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &a) ||
      !GetFileInformationByHandle(other, &b)) {
    return false;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Length of the front of bytes[0, n) that does not end inside a UTF-8 sequence.
size_t wholeSequences(const char* bytes, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    auto byte = static_cast<unsigned char>(bytes[n - back]);
    if ((byte & 0xC0) == 0x80) continue;
    size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? n - back : n;
  }
  return n;
}

void writeWide(const wchar_t* text, size_t length) {
  while (length > 0) {
    DWORD put = 0;
    if (!WriteConsoleW(win32.out, text, static_cast<DWORD>(length), &put, nullptr) || put == 0) {
      return;
    }
    text += put;
    length -= put;
  }
}

// Shows UTF-8 text on the console as the characters it encodes, whatever the console's code
// page; a sequence cut at the end waits for the rest in the next write.
void writeConsole(const char* bytes, size_t n) {
  std::array<char, kConsoleChunk + 4> staging;
  std::array<wchar_t, kConsoleChunk + 4> wide;
  while (n > 0) {
    size_t held = win32.pendingLength;
    std::copy_n(win32.pending.data(), held, staging.data());
    size_t take = std::min(n, kConsoleChunk);
    std::copy_n(bytes, take, staging.data() + held);
    bytes += take;
    n -= take;
    size_t total = held + take;
    size_t whole = wholeSequences(staging.data(), total);
    win32.pendingLength = total - whole;
    std::copy_n(staging.data() + whole, win32.pendingLength, win32.pending.data());
    if (whole == 0) continue;
    int length = MultiByteToWideChar(CP_UTF8, 0, staging.data(), static_cast<int>(whole),
                                     wide.data(), static_cast<int>(wide.size()));
    if (length > 0) writeWide(wide.data(), static_cast<size_t>(length));
  }
}

void flushPending() {
  if (win32.pendingLength == 0) return;
  std::array<wchar_t, 4> wide;
  int length = MultiByteToWideChar(CP_UTF8, 0, win32.pending.data(),
                                   static_cast<int>(win32.pendingLength), wide.data(), 4);
  win32.pendingLength = 0;
  if (length > 0) writeWide(wide.data(), static_cast<size_t>(length));
}

void setConsoleMode(bool keyMode) {
  if (!win32.stdinConsole) return;
  DWORD mode = win32.savedMode | ENABLE_PROCESSED_INPUT;
  if (keyMode) {
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  } else {
    mode |= ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  }
  if (SetConsoleMode(win32.in, mode)) win32.modeChanged = true;
}

// Waits until the console has input or the break key was pressed; false on the break or
// when the wait fails.
bool waitForConsole() {
  for (;;) {
    if (win32.breakPressed.load()) return false;
    HANDLE waits[2] = {win32.in, win32.breakEvent};
    DWORD count = win32.breakEvent != nullptr ? 2 : 1;
    DWORD woke = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return false;
    if (!win32.breakPressed.load()) ResetEvent(win32.breakEvent);
  }
}

// Encodes the character as UTF-8 into buffer (room for 4 bytes); returns the byte count.
size_t encodeUtf8(uint32_t c, char* buffer) {
  auto put = [&](size_t at, uint32_t bits) { buffer[at] = static_cast<char>(bits); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    put(0, 0xC0 | (c >> 6));
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | (c >> 18));
  put(1, 0x80 | ((c >> 12) & 0x3F));
  put(2, 0x80 | ((c >> 6) & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

// One key from the console, without echo, as the UTF-8 bytes of its character (Enter is 13).
int64_t readConsoleKey(char* buffer) {
  for (;;) {
    if (!waitForConsole()) return win32.breakPressed.load() ? -1 : 0;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(win32.in, &record, 1, &got)) return 0;
    if (got == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c == 0) continue;
    if (c >= 0xD800 && c < 0xDC00) {
      win32.highSurrogate = c;
      continue;
    }
    uint32_t character = c;
    if (c >= 0xDC00 && c < 0xE000 && win32.highSurrogate != 0) {
      character = 0x10000 + ((static_cast<uint32_t>(win32.highSurrogate) - 0xD800) << 10) +
                  (static_cast<uint32_t>(c) - 0xDC00);
    }
    win32.highSurrogate = 0;
    return static_cast<int64_t>(encodeUtf8(character, buffer));
  }
}

// A line read that the control handler ended by typing Enter: waits until that Enter is
// in, then drops it with whatever else is waiting. The line itself is dropped by the caller.
int64_t dropInjectedEnter() {
  for (int wait = 0; wait < 1000 && !win32.enterInjected.load(); ++wait)
    Sleep(1);
  win32.enterInjected.store(false);
  FlushConsoleInputBuffer(win32.in);
  win32.lineUnfinished = false;
  return -1;
}

// Up to n bytes of a line typed in the console's line mode, with its CR LF.
int64_t readConsoleLine(char* buffer, size_t n) {
  std::array<wchar_t, 1024> wide;
  for (;;) {
    if (!win32.lineUnfinished && !waitForConsole()) return win32.breakPressed.load() ? -1 : 0;
    DWORD room = static_cast<DWORD>(std::min(wide.size(), n / 3));
    DWORD got = 0;
    win32.readingLine.store(true);
    BOOL ok = ReadConsoleW(win32.in, wide.data(), room, &got, nullptr);
    // Whoever clears the flag first decides: the control handler types Enter only when it does.
    if (!win32.readingLine.exchange(false)) return dropInjectedEnter();
    if (win32.breakPressed.load()) return -1;
    // A read the break key cut short: the control handler is about to record the break.
    if ((!ok && GetLastError() == ERROR_OPERATION_ABORTED) || (ok && got == 0)) continue;
    if (!ok) return 0;
    win32.lineUnfinished = wide[got - 1] != L'\n';
    std::string bytes = utf8Of(wide.data(), got);
    size_t length = std::min(bytes.size(), n);
    std::copy_n(bytes.data(), length, buffer);
    return static_cast<int64_t>(length);
  }
}

// Standard input that is a file or a pipe; a pipe is watched so that the break key is
// noticed while nothing arrives.
int64_t readRedirected(char* buffer, size_t n, bool byByte) {
  for (;;) {
    if (win32.breakPressed.load()) return -1;
    DWORD available = 0;
    if (!win32.stdinPipe || !PeekNamedPipe(win32.in, nullptr, 0, nullptr, &available, nullptr) ||
        available > 0) {
      break;
    }
    if (win32.breakEvent != nullptr) {
      WaitForSingleObject(win32.breakEvent, 20);
    } else {
      Sleep(20);
    }
  }
  // Answers from a pipe one byte at a time: what the program does not take stays there for the
  // next reader (a disk file gets back what was read past them).
  DWORD got = 0;
  DWORD room = static_cast<DWORD>(std::min<size_t>(byByte ? 1 : n, 1 << 20));
  if (!ReadFile(win32.in, buffer, room, &got, nullptr)) return 0;
  return got;
}

}  // namespace

void start() {
  win32.in = GetStdHandle(STD_INPUT_HANDLE);
  win32.out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  win32.stdoutConsole = GetConsoleMode(win32.out, &mode) != 0;
  win32.stdinConsole = GetConsoleMode(win32.in, &win32.savedMode) != 0;
  win32.stdinPipe = !win32.stdinConsole && GetFileType(win32.in) == FILE_TYPE_PIPE;
  win32.stdinFile = !win32.stdinConsole && GetFileType(win32.in) == FILE_TYPE_DISK;
}

bool windowsNames() {
  return true;
}

size_t lastPartStart(std::string_view name) {
  size_t separator = name.find_last_of("\\/");
  size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  if (start == 0 && name.size() >= 2 && name[1] == ':') start = 2;
  return start;
}

intptr_t openRead(const char* name, OpenedFile*) {
  HANDLE file = CreateFileW(wideName(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return numberOf(file);
}

// Windows finds every name in any case itself.
bool findNameAnyCase(const std::string&, std::string&, FolderNames*) {
  return false;
}

intptr_t openWrite(const char* name, intptr_t other) {
  // Opened without emptying, so that the input itself is refused before anything is lost; a
  // symbolic link (a reparse point) is opened itself, never what it names, and refused.
  HANDLE file = CreateFileW(wideName(name).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info{};
  bool link = GetFileInformationByHandle(file, &info) &&
              (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  bool ok = !link && !sameFile(file, handleOf(other));
  if (ok && GetFileType(file) == FILE_TYPE_DISK) ok = SetEndOfFile(file) != 0;
  if (!ok) {
    CloseHandle(file);
    return -1;
  }
  return numberOf(file);
}

namespace {

// Where the temporary files get their random part from, seeded once.
uint64_t nameSeed = 0;

wchar_t randomNameChar() {
  constexpr std::wstring_view kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  nameSeed += 0x9E3779B97F4A7C15u;
  uint64_t mixed = (nameSeed ^ (nameSeed >> 30)) * 0xBF58476D1CE4E5B9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
  return kLetters[(mixed ^ (mixed >> 31)) % kLetters.size()];
}

// The access rights of the existing file `wide` as a security descriptor for the file that
// replaces it: its DACL alone, protected, so that the folder adds no rights of its own. Freed
// with LocalFree; nullptr when they cannot be read.
PSECURITY_DESCRIPTOR accessRightsOf(const std::wstring& wide) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return nullptr;
  }
  SetSecurityDescriptorControl(descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  return descriptor;
}

// Creates ".BASE.zarvel-XXXXXX" in the folder of the output `wide`, with the access rights
// `rights` (nullptr: those a new file gets there); its UTF-8 name into temporary.
// INVALID_HANDLE_VALUE when the folder refuses it.
HANDLE createTemporary(const std::wstring& wide, PSECURITY_DESCRIPTOR rights,
                       std::string& temporary) {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), rights, FALSE};
  size_t cut = wide.find_last_of(L"/\\:");
  size_t base = cut == std::wstring::npos ? 0 : cut + 1;
  if (nameSeed == 0) nameSeed = GetTickCount64() ^ (uint64_t{GetCurrentProcessId()} << 40);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = wide.substr(0, base) + L"." + wide.substr(base) + L".zarvel-";
    for (int i = 0; i < 6; ++i)
      name += randomNameChar();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              rights != nullptr ? &attributes : nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temporary = utf8Of(name.data(), name.size());
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  temporary.clear();
  return INVALID_HANDLE_VALUE;
}

}  // namespace

intptr_t openOutput(std::string& name, intptr_t other, const FileIdentity&,
                    std::span<const FileIdentity> refused, std::string& temporary,
                    intptr_t& replaced, bool inPlace) {
  temporary.clear();
  // The file replaced is never held open: it could not be replaced while it is.
  replaced = -1;
  if (!refused.empty() &&
      std::binary_search(refused.begin(), refused.end(), fileIdentity(name.c_str()))) {
    return -1;
  }
  std::wstring wide = wideName(name.c_str());
  // Opened without creating or emptying: a file that cannot be written and the input itself
  // are refused here; a device (NUL, CON) is written directly.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return -1;
  bool existing = file != INVALID_HANDLE_VALUE;
  if (!existing && inPlace) return -1;
  if (existing) {
    bool ok = !sameFile(file, handleOf(other));
    if (ok && GetFileType(file) != FILE_TYPE_DISK) {
      if (!inPlace) return numberOf(file);
      ok = false;  // a file replaced in place is a disk file
    }
    CloseHandle(file);
    if (!ok) return -1;
  }
  // The file that replaces one has no more rights than it from its creation on.
  PSECURITY_DESCRIPTOR rights = existing ? accessRightsOf(wide) : nullptr;
  HANDLE made = createTemporary(wide, rights, temporary);
  if (rights != nullptr) LocalFree(rights);
  if (made == INVALID_HANDLE_VALUE) return inPlace ? -1 : openWrite(name.c_str(), other);
  return numberOf(made);
}

// Windows writes a file out as it sees fit.
void startWriteBack(intptr_t) {}

// ReplaceFileW keeps the attributes and the access rights of the file replaced; where there
// is none, or it refuses, the temporary is moved over the name.
bool replaceOutput(const char* temporary, const char* name, intptr_t) {
  std::wstring from = wideName(temporary);
  std::wstring to = wideName(name);
  if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    return true;
  }
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeTemporary(const char* temporary, intptr_t) {
  DeleteFileW(wideName(temporary).c_str());
}

FileIdentity fileIdentity(const char* name) {
  HANDLE file =
      CreateFileW(wideName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return {};
  return {true, info.dwVolumeSerialNumber,
          (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

int64_t readFile(intptr_t handle, char* buffer, size_t n) {
  DWORD got = 0;
  DWORD room = static_cast<DWORD>(std::min<size_t>(n, 1 << 30));
  // A pipe or a console may wait for its writer: only the reads of a disk file take turns.
  std::unique_lock<std::mutex> turn(diskReads, std::defer_lock);
  if (GetFileType(handleOf(handle)) == FILE_TYPE_DISK) turn.lock();
  if (ReadFile(handleOf(handle), buffer, room, &got, nullptr)) return got;
  DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

int64_t readFileAt(intptr_t handle, char* buffer, size_t n, int64_t offset) {
  HANDLE file = handleOf(handle);
  if (GetFileType(file) != FILE_TYPE_DISK) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD got = 0;
  DWORD room = static_cast<DWORD>(std::min<size_t>(n, 1 << 30));
  // A synchronous handle moves its position with an OVERLAPPED read: put it back.
  std::lock_guard<std::mutex> turn(diskReads);
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file, zero, &position, FILE_CURRENT)) return -1;
  BOOL ok = ReadFile(file, buffer, room, &got, &at);
  DWORD error = ok ? 0 : GetLastError();
  SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
  if (ok) return got;
  return error == ERROR_HANDLE_EOF ? 0 : -1;
}

bool seekFile(intptr_t handle, int64_t offset) {
  std::lock_guard<std::mutex> turn(diskReads);
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  return SetFilePointerEx(handleOf(handle), to, nullptr, FILE_BEGIN) != 0;
}

bool writeFile(intptr_t handle, const char* buffer, size_t n) {
  while (n > 0) {
    DWORD put = 0;
    DWORD piece = static_cast<DWORD>(std::min<size_t>(n, 1 << 30));
    if (!WriteFile(handleOf(handle), buffer, piece, &put, nullptr) || put == 0) return false;
    buffer += put;
    n -= put;
  }
  return true;
}

bool closeFile(intptr_t handle) {
  return CloseHandle(handleOf(handle)) != 0;
}

int64_t sizeOfFile(intptr_t handle) {
  LARGE_INTEGER size{};
  if (GetFileType(handleOf(handle)) != FILE_TYPE_DISK || !GetFileSizeEx(handleOf(handle), &size)) {
    return 0;
  }
  return size.QuadPart;
}

void writeStdout(const char* buffer, size_t n) {
  if (win32.stdoutConsole) {
    writeConsole(buffer, n);
  } else {
    // Looked up at each write, so that a redirection made since the start is followed.
    writeFile(numberOf(GetStdHandle(STD_OUTPUT_HANDLE)), buffer, n);
  }
}

bool stdinIsTerminal() {
  return win32.stdinConsole;
}

bool stdoutIsTerminal() {
  return win32.stdoutConsole;
}

// The console is written in UTF-16 from UTF-8, so it shows UTF-8 whatever its code page.
bool stdoutShowsUtf8() {
  return win32.stdoutConsole;
}

// The console shows every character it is given, whatever the locale.
bool stdoutShowsAsciiOnly() {
  return false;
}

int64_t readStdin(char* buffer, size_t n, InputMode mode) {
  if (!win32.stdinConsole) {
    return readRedirected(buffer, n, mode != InputMode::Data && !win32.stdinFile);
  }
  bool keyMode = mode == InputMode::Key;
  setConsoleMode(keyMode);
  int64_t result = keyMode ? readConsoleKey(buffer) : readConsoleLine(buffer, n);
  restoreTerminal();
  return result;
}

bool stdinIsFile() {
  return win32.stdinFile;
}

bool unreadStdin(int64_t count) {
  LARGE_INTEGER back{};
  back.QuadPart = -count;
  return SetFilePointerEx(win32.in, back, nullptr, FILE_CURRENT) != 0;
}

bool setBreakMode(int mode) {
  if (win32.breakEvent == nullptr) {
    win32.breakEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (win32.breakEvent == nullptr) return false;
  }
  if (!win32.handlerInstalled) {
    // Ctrl-C reaches the handler even when the parent started the program with it disabled.
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (!SetConsoleCtrlHandler(onControl, TRUE)) return false;
    win32.handlerInstalled = true;
  }
  win32.breakMode.store(mode);
  return true;
}

bool consumeBreak() {
  if (!win32.breakPressed.exchange(false)) return false;
  ResetEvent(win32.breakEvent);
  return true;
}

void restoreTerminal() {
  flushPending();
  if (!win32.modeChanged) return;
  SetConsoleMode(win32.in, win32.savedMode);
  win32.modeChanged = false;
}

bool rawCommandLine(std::string& line) {
  const wchar_t* command = GetCommandLineW();
  line = utf8Of(command, wcslen(command));
  return true;
}

bool listDirectory(const std::string& directory, std::vector<std::string>& names) {
  std::wstring pattern = wideName(directory.c_str()) + L"*";
  WIN32_FIND_DATAW entry{};
  HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    names.push_back(utf8Of(entry.cFileName, wcslen(entry.cFileName)));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

bool writeStdoutBytes(const char* buffer, size_t n) {
  if (win32.stdoutConsole) {
    writeConsole(buffer, n);
    return true;
  }
  // A standard output closed at start is a console that shows nothing.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return true;
  return writeFile(numberOf(out), buffer, n);
}

void writeStderr(const char* buffer, size_t n) {
  writeFile(numberOf(GetStdHandle(STD_ERROR_HANDLE)), buffer, n);
}

intptr_t stdinHandle() {
  return numberOf(GetStdHandle(STD_INPUT_HANDLE));
}

bool isDirectory(const char* name) {
  DWORD attributes = GetFileAttributesW(wideName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

EntryKind entryKind(const char* name) {
  std::wstring wide = wideName(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Directory;
  // A device (NUL, CON) has attributes too: only a disk file is a regular one.
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return EntryKind::Other;
  bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk ? EntryKind::Regular : EntryKind::Other;
}

int64_t processorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

void startThreadsWithoutSignals(void (*start)(void* context), void* context) {
  start(context);
}

}  // namespace zarvel::system::platform
