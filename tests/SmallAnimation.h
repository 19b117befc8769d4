#pragma once
// A minimal vector animation in the Lottie JSON form, written by the tests
// that load one: a red dot crossing a 100 × 100 canvas.
#include <filesystem>
#include <fstream>
#include <string>

/// The animation's text: `frames` frames at `frameRate` frames a second.
inline std::string smallAnimationJSON(int frames, int frameRate) {
  const std::string out = std::to_string(frames);
  return R"({"v":"5.7.0","nm":"Dot","fr":)" + std::to_string(frameRate) + R"(,"ip":0,"op":)" + out +
         R"(,"w":100,"h":100,"layers":[{"ty":4,"ind":1,"nm":"Dot","ip":0,"op":)" + out +
         R"(,"st":0,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":1,"k":[{"t":0,"s":[20,50,0],)"
         R"("i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":)" +
         out +
         R"(,"s":[80,50,0]}]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"shapes":[)"
         R"({"ty":"el","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[20,20]}},)"
         R"({"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]}]})";
}

/// Writes the animation to `path` and answers the path.
inline std::filesystem::path writeSmallAnimation(const std::filesystem::path& path, int frames, int frameRate) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << smallAnimationJSON(frames, frameRate);
  return path;
}
