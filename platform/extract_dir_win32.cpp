// The extraction directory on Windows: labplayer-<SID> in the user's
// temporary folder, made with an access list of the user alone, and a
// folder per payload inside it whose holders keep it open without delete
// sharing.
#include "platform/extract_dir.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "platform/utf16_win32.h"

namespace {

HANDLE as_handle(void* h) { return static_cast<HANDLE>(h); }

// A name that stays one entry of the folder: no separators, no drive or
// stream colon, none of the characters Windows refuses, no trailing dot or
// space (which Windows drops, so that two names would meet).
bool plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    return true;
}

// The token's user and default owner: an administrator's new folders may be
// owned by the Administrators group rather than by the user.
struct Identity {
    std::vector<std::uint8_t> user, owner;
    std::wstring userText;
    bool ok = false;
};

std::vector<std::uint8_t> token_sid(HANDLE token, TOKEN_INFORMATION_CLASS what) {
    DWORD n = 0;
    GetTokenInformation(token, what, nullptr, 0, &n);
    std::vector<std::uint8_t> buf(n);
    if (n == 0 || !GetTokenInformation(token, what, buf.data(), n, &n)) return {};
    const PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid
                                       : reinterpret_cast<TOKEN_OWNER*>(buf.data())->Owner;
    const DWORD length = GetLengthSid(sid);
    std::vector<std::uint8_t> out(length);
    CopySid(length, out.data(), sid);
    return out;
}

const Identity& identity() {
    static const Identity id = [] {
        Identity i;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return i;
        i.user = token_sid(token, TokenUser);
        i.owner = token_sid(token, TokenOwner);
        CloseHandle(token);
        LPWSTR text = nullptr;
        if (!i.user.empty() && ConvertSidToStringSidW(i.user.data(), &text)) {
            i.userText = text;
            LocalFree(text);
            i.ok = true;
        }
        return i;
    }();
    return id;
}

bool is_sid(PSID sid, const std::vector<std::uint8_t>& known) {
    return !known.empty() && sid && IsValidSid(sid) && EqualSid(sid, const_cast<std::uint8_t*>(known.data()));
}

bool is_well_known(PSID sid, WELL_KNOWN_SID_TYPE type) { return sid && IsWellKnownSid(sid, type); }

// The security of a new directory: owned by the user, an access list that
// the folder above does not add to, full access for the user and the system.
struct PrivateAttributes {
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    PrivateAttributes() {
        const Identity& id = identity();
        if (!id.ok) return;
        const std::wstring sddl =
            L"O:" + id.userText + L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + id.userText + L")";
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sa.lpSecurityDescriptor,
                                                             nullptr);
    }
    ~PrivateAttributes() {
        if (sa.lpSecurityDescriptor) LocalFree(sa.lpSecurityDescriptor);
    }
    bool ok() const { return sa.lpSecurityDescriptor != nullptr; }
};

// A directory of this user alone, judged on the open handle so that what is
// checked is what is used: a directory and no reparse point, owned by the
// user, and no access allowed to anyone but the user, the system and the
// administrators.
bool private_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return false;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&LocalFree)> hold(sd, &LocalFree);
    const Identity& id = identity();
    if (!is_sid(owner, id.user) && !is_sid(owner, id.owner)) return false;
    if (!dacl) return false;  // no list at all: everyone may do everything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) return false;
        if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;  // a denial takes nothing from privacy
        const PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (!is_sid(sid, id.user) && !is_sid(sid, id.owner) && !is_well_known(sid, WinLocalSystemSid) &&
            !is_well_known(sid, WinBuiltinAdministratorsSid))
            return false;
    }
    return true;
}

// What stands at a path, not followed: none, a directory, a reparse point
// (a junction or a link, also one that Windows would follow to a
// directory), or something else.
enum class Entry { None, Directory, ReparsePoint, Other, Unknown };

Entry entry_at(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? Entry::None : Entry::Unknown;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return Entry::ReparsePoint;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? Entry::Directory : Entry::Other;
}

// Opens a directory itself (a reparse point is opened, never followed).
// Without delete sharing, the handle keeps the directory where it is.
HANDLE open_dir(const std::wstring& path, DWORD access, DWORD share) {
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

constexpr DWORD kHolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL;
constexpr DWORD kHolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::atomic<unsigned> g_serial{0};

// The entries of an open directory, without "." and "..". Read through the
// handle rather than by path: that is the directory judged and held, and a
// search by path would itself open it without delete sharing.
std::vector<std::wstring> entries(HANDLE dir) {
    std::vector<std::wstring> names;
    alignas(8) std::uint8_t buf[16384];
    FILE_INFO_BY_HANDLE_CLASS what = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(dir, what, buf, sizeof buf)) {
        what = FileIdBothDirectoryInfo;
        for (std::size_t at = 0;;) {
            const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buf + at);
            const std::wstring_view n(e->FileName, e->FileNameLength / sizeof(wchar_t));
            if (n != L"." && n != L"..") names.emplace_back(n);
            if (e->NextEntryOffset == 0) break;
            at += e->NextEntryOffset;
        }
    }
    return names;
}

// Removes the folder at `path` with its files when nobody holds it: only a
// handle with delete access shows that no holder is left (every holder's
// handle refuses delete sharing), and while it is open no newcomer can
// hold the folder either. A file that a sound still plays keeps the folder
// for a later start-up to remove.
void remove_if_unheld(const std::wstring& path) {
    const HANDLE h = open_dir(path, DELETE | kHolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (h == INVALID_HANDLE_VALUE) return;
    if (private_handle(h)) {
        for (const auto& n : entries(h)) DeleteFileW((path + L"\\" + n).c_str());
        FILE_DISPOSITION_INFO gone{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    CloseHandle(h);
}

// Removes a junction or link itself, through a handle on it (never on what
// it points to): where the system opens the target instead (wine, for the
// host's symbolic links), the handle shows no reparse point and the link is
// left alone, so that nothing is removed through it.
void remove_link(const std::wstring& path) {
    const HANDLE h = open_dir(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (h == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        FILE_DISPOSITION_INFO gone{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    CloseHandle(h);
}

}  // namespace

ExtractDir::~ExtractDir() { leave(); }

ExtractDir::ExtractDir(ExtractDir&& o) noexcept
    : handle_(std::exchange(o.handle_, nullptr)),
      status_(o.status_),
      path_(std::move(o.path_)),
      folder_(std::exchange(o.folder_, false)),
      name_(std::move(o.name_)) {}

ExtractDir& ExtractDir::operator=(ExtractDir&& o) noexcept {
    if (this != &o) {
        leave();
        handle_ = std::exchange(o.handle_, nullptr);
        status_ = o.status_;
        path_ = std::move(o.path_);
        folder_ = std::exchange(o.folder_, false);
        name_ = std::move(o.name_);
    }
    return *this;
}

void ExtractDir::leave() {
    if (!handle_) return;
    CloseHandle(as_handle(handle_));
    handle_ = nullptr;
    // Another holder's handle makes the removal fail; it then removes the
    // folder when it leaves.
    if (folder_) remove_if_unheld(widen(path_));
    folder_ = false;
}

ExtractDir ExtractDir::open(const std::string& path) {
    ExtractDir d;
    d.path_ = path;
    if (path.empty()) return d;
    const std::wstring wide = widen(path);
    const PrivateAttributes attributes;
    if (!attributes.ok()) return d;
    const bool made = CreateDirectoryW(wide.c_str(), const_cast<SECURITY_ATTRIBUTES*>(&attributes.sa));
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS) return d;
    // What stands there is judged before it is opened (a link that the
    // system follows even when asked not to shows here) and again on the
    // handle, which is what is used. Something that is there and shows no
    // attributes (a link to nowhere) is refused as well.
    const Entry there = entry_at(wide);
    if (there == Entry::ReparsePoint || there == Entry::Other || (!made && there == Entry::None)) {
        d.status_ = Status::Refused;
        return d;
    }
    const HANDLE h = open_dir(wide, kHolderAccess, kHolderShare);
    if (h == INVALID_HANDLE_VALUE) {
        // Another user's closed directory cannot even be opened.
        if (GetLastError() == ERROR_ACCESS_DENIED) d.status_ = Status::Refused;
        return d;
    }
    if (!private_handle(h)) {
        CloseHandle(h);
        d.status_ = Status::Refused;
        return d;
    }
    d.handle_ = h;
    d.status_ = Status::Ok;
    return d;
}

ExtractDir ExtractDir::open_folder(const ExtractDir& parent, std::string_view name) {
    ExtractDir d;
    d.path_ = parent.path_ + "\\" + std::string(name);
    d.status_ = parent.ok() ? Status::Failed : parent.status_;
    if (!parent.ok() || !plain_name(name)) return d;
    const std::wstring wide = widen(d.path_);
    const PrivateAttributes attributes;
    if (!attributes.ok()) return d;
    // A folder can be removed by its last holder between our finding it and
    // our opening it; then it is made anew. While a holder removes it, it
    // cannot be opened: a bound keeps that from stopping start-up.
    int vanished = 0;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const bool made = CreateDirectoryW(wide.c_str(), const_cast<SECURITY_ATTRIBUTES*>(&attributes.sa));
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS) return d;
        const Entry there = entry_at(wide);
        // Gone again between the two calls a few times at most; always
        // there and never found, it is a link to nowhere.
        if (there == Entry::None && (made || ++vanished < 10)) continue;
        if (there == Entry::ReparsePoint || there == Entry::Other || there == Entry::None) {
            d.status_ = Status::Refused;
            return d;
        }
        const HANDLE h = open_dir(wide, kHolderAccess, kHolderShare);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) continue;
            if (e == ERROR_SHARING_VIOLATION) {
                Sleep(1);
                continue;
            }
            if (e == ERROR_ACCESS_DENIED) d.status_ = Status::Refused;
            return d;
        }
        if (!private_handle(h)) {
            CloseHandle(h);
            d.status_ = Status::Refused;
            return d;
        }
        d.handle_ = h;
        d.folder_ = true;
        d.name_ = std::string(name);
        d.status_ = Status::Ok;
        return d;
    }
    return d;
}

void ExtractDir::remove_unused_folders(const ExtractDir* kept) const {
    if (!handle_) return;
    const std::wstring dir = widen(path_);
    for (const auto& n : entries(as_handle(handle_))) {
        const std::string name = narrow(n);
        if (!is_folder_name(name) || (kept && kept->ok() && name == kept->name_)) continue;
        const std::wstring path = dir + L"\\" + n;
        switch (entry_at(path)) {
            case Entry::Directory: remove_if_unheld(path); break;
            // Something else under a folder's name would refuse that
            // payload's folder for good; it is ours to remove (a junction
            // or link is removed itself, never followed).
            case Entry::ReparsePoint: remove_link(path); break;
            case Entry::Other: DeleteFileW(path.c_str()); break;
            default: break;
        }
    }
}

bool ExtractDir::write_file(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!handle_ || !plain_name(name)) return false;
    const std::wstring dir = widen(path_) + L"\\";
    const std::wstring final = dir + widen(name);
    // A junction or link in the file's place is refused, never written
    // through nor replaced.
    if (entry_at(final) == Entry::ReparsePoint) return false;
    std::wstring tmp;
    HANDLE f = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && f == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = dir + L"." + widen(name) + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
              std::to_wstring(g_serial.fetch_add(1)) + L".part";
        // CREATE_NEW fails on anything already there, a link included.
        f = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (f == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (f == INVALID_HANDLE_VALUE) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const DWORD chunk = bytes.size() - done > 0x100000 ? 0x100000 : DWORD(bytes.size() - done);
        DWORD wrote = 0;
        if (!WriteFile(f, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
            ok = false;
            break;
        }
        done += wrote;
    }
    if (!CloseHandle(f)) ok = false;
    if (ok && MoveFileExW(tmp.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(tmp.c_str());
    if (!ok) return false;
    // A file that another player of the same payload has open (a sound
    // playing) cannot be replaced; the folder is named by its files, so the
    // one there, written whole under this name, holds these bytes.
    WIN32_FILE_ATTRIBUTE_DATA there{};
    return GetFileAttributesExW(final.c_str(), GetFileExInfoStandard, &there) &&
           !(there.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           ((std::uint64_t(there.nFileSizeHigh) << 32) | there.nFileSizeLow) == bytes.size();
}

ExtractDir open_extract_dir() {
    const Identity& id = identity();
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (!id.ok || n == 0 || n > MAX_PATH) return ExtractDir::open(std::string());
    std::wstring base(temp, n);
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    return ExtractDir::open(narrow(base + L"\\labplayer-" + id.userText));
}
