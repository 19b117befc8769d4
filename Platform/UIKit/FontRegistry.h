#pragma once
// The fonts the machine can draw with: the font files installed under
// /usr/share/fonts, found once on first use, and font files an app registers
// while it runs. What the installed files hold is kept in a cache file under
// the data root (Library/Caches), keyed by each file's path, size,
// modification time and status change time, so a launch opens only the
// files that are new or changed; a missing, stale or unreadable cache is
// rebuilt from the files.
//
// A face is found by its PostScript name ("DejaVuSans-Bold"), its full name
// (family and style: "DejaVu Sans Bold") or its family name, which stands for
// the family's regular face. A registered file's faces come before installed
// faces of the same name for as long as the file stays registered.
//
// Thread-safe: one lock guards the FreeType library, the indexes and every
// face.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Runtime/Ref.h"

class NSError;
struct FT_FaceRec_;

class FontRegistry {
  struct Library;

 public:
  /// What a face says about itself. Metrics are in font units; divide by
  /// unitsPerEm and multiply by a point size to get points.
  struct FaceInfo {
    std::string postScriptName, familyName, styleName;
    std::string path;
    long index = 0;  // of the face inside its file
    double unitsPerEm = 0;
    double ascender = 0;    // above the baseline, positive
    double descender = 0;   // below the baseline, negative
    double lineHeight = 0;  // baseline to baseline, line gap included
    bool bold = false, italic = false;
  };

  /// An open face.
  class Face {
   public:
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const FaceInfo& info() const { return info_; }
    /// The horizontal advance of each character, in font units, the kerning
    /// between it and the character before it included.
    std::vector<double> advances(std::u32string_view text) const;

   private:
    friend class FontRegistry;
    Face(std::shared_ptr<Library> library, FT_FaceRec_* face, FaceInfo info);
    std::shared_ptr<Library> library_;
    FT_FaceRec_* face_;
    FaceInfo info_;
  };

  /// Errors of registerFontFile: this domain, one of these codes, and the
  /// reason under NSLocalizedDescription.
  static constexpr const char* ErrorDomain = "FontRegistryErrorDomain";
  enum ErrorCode : long long {
    FileNotFound = 101,
    InvalidFontData = 104,
    AlreadyRegistered = 105,
    DuplicatedName = 305,
  };

  static FontRegistry& shared();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  /// The face with this name, or none.
  std::shared_ptr<const Face> faceNamed(std::string_view name);

  /// Adds the faces of a font file (.ttf, .otf, .ttc). Answers the
  /// PostScript names added; a missing or unreadable file, a file already
  /// registered, or a face whose name another registered file has, adds
  /// nothing and sets *error (when given).
  std::vector<std::string> registerFontFile(const std::string& path, Ref<NSError>* error = nullptr);
  /// Removes a file's faces; false when the file is not registered. Fonts
  /// already made from them keep working.
  bool unregisterFontFile(const std::string& path);

  /// The faces of the font files under a folder (sorted by path), taken
  /// from the cache file at `cachePath` for files whose size and times it
  /// records, read from the others; the cache file is
  /// rewritten when it did not match. A cache that cannot be read or
  /// written only costs the time of reading the files.
  std::vector<FaceInfo> facesUnder(const std::string& folder, const std::string& cachePath);

  /// Every family name, sorted.
  std::vector<std::string> familyNames();
  /// The PostScript names of a family's faces, sorted; empty for an unknown
  /// family.
  std::vector<std::string> fontNamesForFamilyName(std::string_view family);

 private:
  FontRegistry();
  ~FontRegistry();

  struct RegisteredFile {
    std::string path;
    std::vector<FaceInfo> faces;
  };

  void scanInstalledFonts();
  std::vector<FaceInfo> readFacesUnder(const std::string& folder, const std::string& cachePath);
  /// The faces of a font file, or none and the reason.
  std::vector<FaceInfo> readFaces(const std::string& path, ErrorCode& code, std::string& reason);
  const FaceInfo* find(std::string_view name) const;

  std::shared_ptr<Library> library_;
  bool scanned_ = false;
  std::vector<FaceInfo> installed_;
  /// Installed faces by PostScript name and full name.
  std::map<std::string, const FaceInfo*, std::less<>> installedByName_;
  /// The regular face of each installed family.
  std::map<std::string, const FaceInfo*, std::less<>> installedByFamily_;
  std::vector<RegisteredFile> registered_;
  /// Faces opened so far, by file and index.
  std::map<std::pair<std::string, long>, std::shared_ptr<const Face>> open_;
};
