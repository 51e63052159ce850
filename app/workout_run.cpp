// Headless main job. It grows with the game; for now it reports what exists.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string resources = "resources";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) resources = argv[++i];
  }
  std::printf("workout_run: platform core built; engine not yet present (resources: %s)\n", resources.c_str());
  std::printf("summary: frames=0 scenes=0\n");
  return 0;
}
