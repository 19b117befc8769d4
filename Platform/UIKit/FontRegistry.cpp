/*
 * Finds font faces by name for text. Faces installed under the system font folder are scanned once
 * per registry, reusing a tab-separated cache while each file's size and times are unchanged.
 * Files registered at run time are read directly, and their names win over installed ones.
 * FreeType reads the faces and measures advances, and the one mutex in the shared Library guards
 * every FreeType call and the registry's tables. faceNamed opens each file-and-index pair once and
 * keeps it in open_; each Face holds the Library, so the library outlives its faces.
 */
#include "Platform/UIKit/FontRegistry.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"

namespace fs = std::filesystem;

// Holds the FreeType handle and the mutex every FreeType call takes. ft stays null when FreeType
// cannot start, and readFaces then reports InvalidFontData.
struct FontRegistry::Library {
  FT_Library ft = nullptr;
  std::mutex mutex;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

namespace {

constexpr const char* kInstalledFontsFolder = "/usr/share/fonts";
// Bounds a collection's face count and any face index read back from the cache, since both come
// from files.
constexpr long kMaxFacesPerFile = 256;

std::string fullName(const FontRegistry::FaceInfo& face) { return face.familyName + " " + face.styleName; }

/// How well a face stands for its family: 0 for the plain style, 1 for any
/// other upright and normal-weight style, 2 for the rest.
int regularRank(const FontRegistry::FaceInfo& face) {
  static const std::set<std::string, std::less<>> plain = {"Regular", "Book", "Roman", "Normal", "Plain"};
  if (plain.contains(face.styleName)) return 0;
  return face.bold || face.italic ? 2 : 1;
}

// The extension is lowered first, so "A.TTF" counts; the cast to unsigned char keeps tolower
// defined for bytes above 127.
bool isFontFile(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Registering and unregistering compare this form, so "dir/../dir/A.ttf" and "dir/A.ttf" name one
// file. If the absolute path cannot be made, the text is used as given.
std::string normalPath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// ---- The cache of installed faces ----
//
// A text file: a header line, then for each font file a line
//   file <path> <size> <modification time, ns> <status change time, ns> <face count>
// followed by one line per face
//   face <index> <PostScript name> <family> <style> <units per em> <ascender> <descender> <line height> <bold> <italic>
// with fields separated by tabs, and tabs, line ends and backslashes in
// texts written as \t, \n and \\.

constexpr std::string_view kCacheHeader = "zendry font faces 2";
constexpr const char* kCacheFile = "Library/Caches/FontFaces.cache";

/// What identifies a version of a file: its size, its modification time and
/// the time its inode last changed, which no one can set back (a file
/// replaced by another of the same size and modification time differs in
/// it).
struct FileStamp {
  // Times are in nanoseconds. A cached file is reused only when all three values equal the file's
  // current stat values.
  long long size = -1, modified = -1, changed = -1;
  bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
  FileStamp stamp;
  std::vector<FontRegistry::FaceInfo> faces;
};

// The backslash is escaped too, so unescape can tell a "\t" written for a tab from a real
// backslash followed by t.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
}

bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A lone backslash at the end, or any escape other than these three, makes the text
    // unreadable, and that discards the whole cache.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      default: return false;
    }
  }
  return true;
}

template <class T> bool parseNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

template <class T> void appendNumber(std::string& out, T value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, error == std::errc() ? end : buffer);
}

// Always yields at least one field: "a\t\tb" gives "a", "" and "b", and a trailing tab gives an
// empty last field.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

/// The files a cache records, or none when any of it cannot be read: a
/// cache is trusted whole or not at all.
std::map<std::string, CachedFile, std::less<>> readFaceCache(const std::string& cachePath) {
  std::map<std::string, CachedFile, std::less<>> files;
  const Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(cachePath);
  if (!data) return files;
  std::string_view text = data->bytes();
  // Takes one line that ends in a newline. A final line without one is refused, so a cache cut
  // short is not read.
  auto nextLine = [&](std::string_view& line) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // every line ends
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
  };
  std::string_view line;
  // A missing cache or a different header gives an empty map, so every font file is read anew and,
  // if any exists, the cache is rewritten.
  if (!nextLine(line) || line != kCacheHeader) return files;
  while (!text.empty()) {
    // A missing line gives no fields, so it fails the field-count check just as a malformed line
    // does.
    const std::vector<std::string_view> head = nextLine(line) ? splitFields(line) : std::vector<std::string_view>{};
    std::string path;
    CachedFile file;
    long count = 0;
    // Any bad field returns an empty map rather than the files read so far; a partly read cache is
    // never used.
    if (head.size() != 6 || head[0] != "file" || !unescape(head[1], path) || path.empty() ||
        !parseNumber(head[2], file.stamp.size) || !parseNumber(head[3], file.stamp.modified) ||
        !parseNumber(head[4], file.stamp.changed) || !parseNumber(head[5], count) || count < 0 ||
        count > kMaxFacesPerFile)
      return {};
    for (long i = 0; i < count; ++i) {
      const std::vector<std::string_view> f = nextLine(line) ? splitFields(line) : std::vector<std::string_view>{};
      FontRegistry::FaceInfo face;
      int bold = 0, italic = 0;
      if (f.size() != 11 || f[0] != "face" || !parseNumber(f[1], face.index) || face.index < 0 ||
          face.index >= kMaxFacesPerFile || !unescape(f[2], face.postScriptName) || !unescape(f[3], face.familyName) ||
          !unescape(f[4], face.styleName) || !parseNumber(f[5], face.unitsPerEm) || !(face.unitsPerEm > 0) ||
          !parseNumber(f[6], face.ascender) || !parseNumber(f[7], face.descender) ||
          !parseNumber(f[8], face.lineHeight) || !parseNumber(f[9], bold) || !parseNumber(f[10], italic) || bold < 0 ||
          bold > 1 || italic < 0 || italic > 1)
        return {};
      face.path = path;
      face.bold = bold;
      face.italic = italic;
      file.faces.push_back(std::move(face));
    }
    // A path listed twice also rejects the cache.
    if (!files.emplace(std::move(path), std::move(file)).second) return {};
  }
  return files;
}

// Rewrites the cache whole, with files in path order as the map keeps them, each followed by its
// faces; bold and italic are written as 0 or 1.
void writeFaceCache(const std::string& cachePath, const std::map<std::string, CachedFile, std::less<>>& files) {
  std::string text(kCacheHeader);
  text += '\n';
  for (const auto& [path, file] : files) {
    text += "file\t";
    appendEscaped(text, path);
    text += '\t';
    appendNumber(text, file.stamp.size);
    text += '\t';
    appendNumber(text, file.stamp.modified);
    text += '\t';
    appendNumber(text, file.stamp.changed);
    text += '\t';
    appendNumber(text, file.faces.size());
    text += '\n';
    for (const FontRegistry::FaceInfo& face : file.faces) {
      text += "face\t";
      appendNumber(text, face.index);
      for (const std::string* name : {&face.postScriptName, &face.familyName, &face.styleName}) {
        text += '\t';
        appendEscaped(text, *name);
      }
      for (double metric : {face.unitsPerEm, face.ascender, face.descender, face.lineHeight}) {
        text += '\t';
        appendNumber(text, metric);
      }
      text += face.bold ? "\t1" : "\t0";
      text += face.italic ? "\t1\n" : "\t0\n";
    }
  }
  std::error_code ec;
  fs::create_directories(fs::path(cachePath).parent_path(), ec);
  NSFileManager::defaultManager()->createFileAtPath(cachePath, NSData::dataWithBytes(std::move(text)));
}

// Does nothing when the caller passed no error pointer. Otherwise the reason becomes the error's
// localized description, with ErrorDomain and the given code.
void setError(Ref<NSError>* error, FontRegistry::ErrorCode code, std::string reason) {
  if (!error) return;
  auto userInfo = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey),
                                        NSString::stringWithUTF8String(std::move(reason))}});
  *error = NSError::errorWithDomain(FontRegistry::ErrorDomain, code, std::move(userInfo));
}

}  // namespace

FontRegistry::Face::Face(std::shared_ptr<Library> library, FT_FaceRec_* face, FaceInfo info)
    : library_(std::move(library)), face_(face), info_(std::move(info)) {}

// Closing takes the library mutex, which is not recursive, so a Face must not be destroyed while
// the same thread holds that lock.
FontRegistry::Face::~Face() {
  std::lock_guard lock(library_->mutex);
  FT_Done_Face(face_);
}

// Widths are in unscaled font units. Each character's width includes the kerning between it and
// the character before, so for "AV" the V's entry carries the A-V kerning. A character the font
// lacks maps to glyph 0, which stops kerning on both sides of it.
std::vector<double> FontRegistry::Face::advances(std::u32string_view text) const {
  std::vector<double> result;
  result.reserve(text.size());
  std::lock_guard lock(library_->mutex);
  const bool kerning = FT_HAS_KERNING(face_);
  FT_UInt previous = 0;
  for (char32_t c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face_, c);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
    double width = static_cast<double>(advance);
    if (kerning && previous && glyph) {
      FT_Vector kern;
      if (FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0) width += kern.x;
    }
    result.push_back(width);
    previous = glyph;
  }
  return result;
}

FontRegistry& FontRegistry::shared() {
  static FontRegistry registry;
  return registry;
}

FontRegistry::FontRegistry() : library_(std::make_shared<Library>()) {}

FontRegistry::~FontRegistry() = default;

// FileNotFound is reported only when the path is not a regular file; every other failure is
// InvalidFontData. reason is set only when no face is returned.
std::vector<FontRegistry::FaceInfo> FontRegistry::readFaces(const std::string& path, ErrorCode& code,
                                                            std::string& reason) {
  std::vector<FaceInfo> faces;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    code = FileNotFound;
    reason = "no font file at " + path;
    return faces;
  }
  code = InvalidFontData;
  if (!library_->ft) {
    reason = "the font engine could not start";
    return faces;
  }
  // Starts at 1 and takes the face count from each opened face, so a single-face file reads only
  // index 0 and a collection reads all its faces.
  long count = 1;
  for (long index = 0; index < count; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_->ft, path.c_str(), index, &face) != 0) {
      // Only a failure at index 0 rejects the file; a later face that cannot be opened is skipped.
      if (index == 0) {
        reason = path + " is not a font file that can be read";
        return faces;
      }
      continue;
    }
    // A collection's face count comes from the file; a forged one is capped.
    count = std::min<long>(face->num_faces, kMaxFacesPerFile);
    // Bitmap-only faces and faces with no units per em are left out.
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      FaceInfo info;
      info.familyName = face->family_name ? face->family_name : fs::path(path).stem().string();
      info.styleName = face->style_name ? face->style_name : "Regular";
      const char* postScript = FT_Get_Postscript_Name(face);
      if (postScript) {
        info.postScriptName = postScript;
      } else {
        // Without a PostScript name, one is made from family and style with the spaces removed:
        // "My Font" and "Bold" give "MyFont-Bold".
        info.postScriptName = info.familyName + "-" + info.styleName;
        std::erase(info.postScriptName, ' ');
      }
      info.path = path;
      info.index = index;
      info.unitsPerEm = face->units_per_EM;
      info.ascender = face->ascender;
      info.descender = face->descender;
      // FreeType gives the descender as negative below the baseline, so an ascender of 800 and a
      // descender of -200 give a fallback height of 1000.
      info.lineHeight = face->height > 0 ? face->height : face->ascender - face->descender;
      info.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
      info.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
      faces.push_back(std::move(info));
    }
    // Each face is closed once read; faceNamed opens it again by path and index when it is asked
    // for.
    FT_Done_Face(face);
  }
  if (faces.empty()) reason = path + " has no scalable font face";
  return faces;
}

// Takes the lock itself. readFacesUnder does not, so scanInstalledFonts, already under the lock,
// calls it directly.
std::vector<FontRegistry::FaceInfo> FontRegistry::facesUnder(const std::string& folder, const std::string& cachePath) {
  std::lock_guard lock(library_->mutex);
  return readFacesUnder(folder, cachePath);
}

std::vector<FontRegistry::FaceInfo> FontRegistry::readFacesUnder(const std::string& folder,
                                                                 const std::string& cachePath) {
  std::vector<std::pair<std::string, FileStamp>> paths;
  std::error_code ec;
  // An unreadable folder or any iteration error ends the scan with the files found so far.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    struct stat status;
    if (isFontFile(it->path()) && ::stat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      const auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; };
      const FileStamp stamp{status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
      paths.emplace_back(it->path().string(), stamp);
    }
  }
  // Sorted, so that which of two same-named faces wins does not depend on
  // the order the folder lists its files in.
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<std::string, CachedFile, std::less<>> cached = readFaceCache(cachePath);
  std::map<std::string, CachedFile, std::less<>> current;
  // A different count catches removed files, which the loop below would not notice; an added or
  // replaced file misses the cache inside the loop.
  bool changed = cached.size() != paths.size();
  ErrorCode code = InvalidFontData;
  std::string reason;
  std::vector<FaceInfo> faces;
  for (auto& [path, stamp] : paths) {
    CachedFile file;
    // A hit moves the cached faces out. Only an exact match of size, modification time and change
    // time counts.
    if (auto it = cached.find(path); it != cached.end() && it->second.stamp == stamp) {
      file = std::move(it->second);
    } else {
      changed = true;
      // The error code and reason are dropped. A file with no usable face is still recorded, with
      // no faces, so it is not read again until it changes.
      file = {stamp, readFaces(path, code, reason)};
    }
    faces.insert(faces.end(), file.faces.begin(), file.faces.end());
    current.emplace(std::move(path), std::move(file));
  }
  // The cache is written only when a file was read anew or the file count changed.
  if (changed) writeFaceCache(cachePath, current);
  return faces;
}

// Runs once per registry, under the lock. The name and family tables point into installed_, which
// must not change afterwards.
void FontRegistry::scanInstalledFonts() {
  if (scanned_) return;
  scanned_ = true;
  const std::string cachePath = (fs::path(NSFileManager::defaultManager()->dataRoot()) / kCacheFile).string();
  installed_ = readFacesUnder(kInstalledFontsFolder, cachePath);
  for (const FaceInfo& face : installed_) {
    installedByName_.emplace(face.postScriptName, &face);
    installedByName_.emplace(fullName(face), &face);
    auto [it, added] = installedByFamily_.emplace(face.familyName, &face);
    // A family keeps its best-ranked face; on equal rank, the face met earlier stays.
    if (!added && regularRank(face) < regularRank(*it->second)) it->second = &face;
  }
}

// Searches in four steps and returns at the first hit: registered PostScript or full names with
// the newest file first, then installed names, then registered families, then installed families.
// A family picks its best-ranked face, so "Family" finds "Family Regular" before "Family Bold".
const FontRegistry::FaceInfo* FontRegistry::find(std::string_view name) const {
  for (auto file = registered_.rbegin(); file != registered_.rend(); ++file) {
    for (const FaceInfo& face : file->faces) {
      if (face.postScriptName == name || fullName(face) == name) return &face;
    }
  }
  if (auto it = installedByName_.find(name); it != installedByName_.end()) return it->second;
  const FaceInfo* best = nullptr;
  for (auto file = registered_.rbegin(); file != registered_.rend(); ++file) {
    for (const FaceInfo& face : file->faces) {
      // The strict comparison keeps the face met first, from the newest file, when ranks tie.
      if (face.familyName == name && (!best || regularRank(face) < regularRank(*best))) best = &face;
    }
  }
  if (best) return best;
  if (auto it = installedByFamily_.find(name); it != installedByFamily_.end()) return it->second;
  return nullptr;
}

std::shared_ptr<const FontRegistry::Face> FontRegistry::faceNamed(std::string_view name) {
  std::lock_guard lock(library_->mutex);
  scanInstalledFonts();
  const FaceInfo* info = find(name);
  if (!info) return nullptr;
  auto key = std::make_pair(info->path, info->index);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library_->ft, info->path.c_str(), info->index, &face) != 0) return nullptr;
  std::shared_ptr<const Face> opened(new Face(library_, face, *info));
  open_.emplace(std::move(key), opened);
  return opened;
}

// All or nothing: an already registered path, a file with no usable face, or a PostScript name
// already registered from another file adds nothing and sets the matching error. Installed faces
// are not checked, so a registered name shadows an installed one in find.
std::vector<std::string> FontRegistry::registerFontFile(const std::string& path, Ref<NSError>* error) {
  const std::string file = normalPath(path);
  std::lock_guard lock(library_->mutex);
  for (const RegisteredFile& registered : registered_) {
    if (registered.path == file) {
      setError(error, AlreadyRegistered, file + " is already registered");
      return {};
    }
  }
  ErrorCode code = InvalidFontData;
  std::string reason;
  std::vector<FaceInfo> faces = readFaces(file, code, reason);
  if (faces.empty()) {
    setError(error, code, std::move(reason));
    return {};
  }
  std::vector<std::string> names;
  for (const FaceInfo& face : faces) {
    for (const RegisteredFile& registered : registered_) {
      for (const FaceInfo& other : registered.faces) {
        if (other.postScriptName == face.postScriptName) {
          setError(error, DuplicatedName,
                   "a font named " + face.postScriptName + " is already registered from " + registered.path);
          return {};
        }
      }
    }
    names.push_back(face.postScriptName);
  }
  registered_.push_back({file, std::move(faces)});
  return names;
}

bool FontRegistry::unregisterFontFile(const std::string& path) {
  const std::string file = normalPath(path);
  // Faces no font uses any more close once the lock is released: closing
  // takes the lock itself.
  std::vector<std::shared_ptr<const Face>> closing;
  // The guard is declared after closing, so it unlocks before the moved faces are destroyed. A
  // face a caller still holds closes when that caller lets it go.
  std::lock_guard lock(library_->mutex);
  auto it = std::find_if(registered_.begin(), registered_.end(),
                         [&](const RegisteredFile& registered) { return registered.path == file; });
  if (it == registered_.end()) return false;
  // Drops the open faces read from this file; an open_ key is a path and a face index.
  std::erase_if(open_, [&](auto& entry) {
    if (entry.first.first != file) return false;
    closing.push_back(std::move(entry.second));
    return true;
  });
  registered_.erase(it);
  return true;
}

std::vector<std::string> FontRegistry::familyNames() {
  std::lock_guard lock(library_->mutex);
  scanInstalledFonts();
  std::set<std::string> families;
  for (const auto& [family, face] : installedByFamily_) families.insert(family);
  for (const RegisteredFile& file : registered_) {
    for (const FaceInfo& face : file.faces) families.insert(face.familyName);
  }
  return {families.begin(), families.end()};
}

std::vector<std::string> FontRegistry::fontNamesForFamilyName(std::string_view family) {
  std::lock_guard lock(library_->mutex);
  scanInstalledFonts();
  std::set<std::string> names;
  // The installed faces are searched whole, not through the family table, which keeps only one
  // face per family.
  for (const FaceInfo& face : installed_) {
    if (face.familyName == family) names.insert(face.postScriptName);
  }
  for (const RegisteredFile& file : registered_) {
    for (const FaceInfo& face : file.faces) {
      if (face.familyName == family) names.insert(face.postScriptName);
    }
  }
  return {names.begin(), names.end()};
}
