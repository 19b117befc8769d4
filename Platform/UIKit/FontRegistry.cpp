#include "UIKit/FontRegistry.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSString.h"

namespace fs = std::filesystem;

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
constexpr long kMaxFacesPerFile = 256;

std::string fullName(const FontRegistry::FaceInfo& face) {
  return face.familyName + " " + face.styleName;
}

/// How well a face stands for its family: 0 for the plain style, 1 for any
/// other upright and normal-weight style, 2 for the rest.
int regularRank(const FontRegistry::FaceInfo& face) {
  static const std::set<std::string, std::less<>> plain = {"Regular", "Book", "Roman", "Normal", "Plain"};
  if (plain.contains(face.styleName)) return 0;
  return face.bold || face.italic ? 2 : 1;
}

bool isFontFile(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

std::string normalPath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

void setError(Ref<NSError>* error, FontRegistry::ErrorCode code, std::string reason) {
  if (!error) return;
  auto userInfo = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey), NSString::stringWithUTF8String(std::move(reason))}});
  *error = NSError::errorWithDomain(FontRegistry::ErrorDomain, code, std::move(userInfo));
}

}  // namespace

FontRegistry::Face::Face(std::shared_ptr<Library> library, FT_FaceRec_* face, FaceInfo info)
    : library_(std::move(library)), face_(face), info_(std::move(info)) {}

FontRegistry::Face::~Face() {
  std::lock_guard lock(library_->mutex);
  FT_Done_Face(face_);
}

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
  long count = 1;
  for (long index = 0; index < count; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_->ft, path.c_str(), index, &face) != 0) {
      if (index == 0) {
        reason = path + " is not a font file that can be read";
        return faces;
      }
      continue;
    }
    // A collection's face count comes from the file; a forged one is capped.
    count = std::min<long>(face->num_faces, kMaxFacesPerFile);
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      FaceInfo info;
      info.familyName = face->family_name ? face->family_name : fs::path(path).stem().string();
      info.styleName = face->style_name ? face->style_name : "Regular";
      const char* postScript = FT_Get_Postscript_Name(face);
      if (postScript) {
        info.postScriptName = postScript;
      } else {
        info.postScriptName = info.familyName + "-" + info.styleName;
        std::erase(info.postScriptName, ' ');
      }
      info.path = path;
      info.index = index;
      info.unitsPerEm = face->units_per_EM;
      info.ascender = face->ascender;
      info.descender = face->descender;
      info.lineHeight = face->height > 0 ? face->height : face->ascender - face->descender;
      info.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
      info.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
      faces.push_back(std::move(info));
    }
    FT_Done_Face(face);
  }
  if (faces.empty()) reason = path + " has no scalable font face";
  return faces;
}

void FontRegistry::scanInstalledFonts() {
  if (scanned_) return;
  scanned_ = true;
  std::vector<std::string> paths;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kInstalledFontsFolder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && isFontFile(it->path())) paths.push_back(it->path().string());
  }
  // Sorted, so that which of two same-named faces wins does not depend on
  // the order the folder lists its files in.
  std::sort(paths.begin(), paths.end());
  ErrorCode code = InvalidFontData;
  std::string reason;
  for (const std::string& path : paths) {
    for (FaceInfo& face : readFaces(path, code, reason)) installed_.push_back(std::move(face));
  }
  for (const FaceInfo& face : installed_) {
    installedByName_.emplace(face.postScriptName, &face);
    installedByName_.emplace(fullName(face), &face);
    auto [it, added] = installedByFamily_.emplace(face.familyName, &face);
    if (!added && regularRank(face) < regularRank(*it->second)) it->second = &face;
  }
}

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
          setError(error, DuplicatedName, "a font named " + face.postScriptName + " is already registered from " + registered.path);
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
  std::lock_guard lock(library_->mutex);
  auto it = std::find_if(registered_.begin(), registered_.end(),
                         [&](const RegisteredFile& registered) { return registered.path == file; });
  if (it == registered_.end()) return false;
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
