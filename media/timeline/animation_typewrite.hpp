// A text revealed one character at a time, driven by update calls. A character
// is a code point: a valid UTF-8 sequence is revealed whole, never split; a
// byte that begins no valid sequence is revealed on its own, one per step.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::media {

class AnimationTypewrite {
  TV_REFLECTABLE(AnimationTypewrite);

 public:
  enum class State { Stop = 0, Play = 1 };

  // A negative pause reveals the whole text at once. A null text is a misuse
  // (ArgumentNullException "text").
  AnimationTypewrite(const char* text, float letterPause);
  AnimationTypewrite(std::string text, float letterPause);

  // The revealed text.
  const std::string& Text() const { return currentText; }
  const std::string& FullText() const { return fullText; }
  bool Complete() const { return currentText.size() >= fullText.size(); }
  float TotalDuration() const { return totalAnimationTime; }
  State state() const { return state_; }
  int CharacterIndex() const { return characterIndex; }

  void Play() { state_ = State::Play; }
  void Stop() { state_ = State::Stop; }
  // Back to nothing revealed (everything, for a negative pause), stopped; the
  // total time is kept.
  void Rewind();
  // A new text when one is given, then Rewind and Play.
  void Restart();
  void Restart(std::string text);
  // At most one character per call, however large dT is.
  void Update(float dT);

  // The length in bytes of the character that starts at `index`: a whole
  // valid UTF-8 sequence, else 1.
  static std::size_t CharacterLength(std::string_view text, std::size_t index);

 private:
  void ResetText();

  std::string currentText;
  std::string fullText;
  State state_ = State::Stop;
  int characterIndex = 0;
  float animationTime = 0;
  float totalAnimationTime = 0;
  float characterPause = 0;
};

}  // namespace tv::media
