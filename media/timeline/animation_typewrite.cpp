/*
 * Reveals a text by moving one character at a time from the full string to the shown one, with a
 * byte index marking where the next character starts. One time counter pays for letters, and a
 * second sums the time spent revealing; both stand still while stopped or complete.
 */
#include "media/timeline/animation_typewrite.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

TV_TYPE(tv::media::AnimationTypewrite, void, "Tarvolin")
TV_TYPE_END

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The null check runs inside the argument, before a std::string could be built from a null
// pointer.
AnimationTypewrite::AnimationTypewrite(const char* text, float letterPause)
    : AnimationTypewrite(text ? std::string(text) : throw tv::ArgumentNullException("text"), letterPause) {}

AnimationTypewrite::AnimationTypewrite(std::string text, float letterPause)
    : fullText(std::move(text)), characterPause(letterPause) {
  ResetText();
}

void AnimationTypewrite::ResetText() {
  currentText.clear();
  currentText.reserve(fullText.size());
  if (characterPause < 0) currentText = fullText;
}

std::size_t AnimationTypewrite::CharacterLength(std::string_view text, std::size_t index) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(index);
  std::size_t length = 0;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text counts as single bytes.
  if (index + length > text.size()) return 1;
  if (at(index + 1) < low || at(index + 1) > high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(at(index + i))) return 1;
  }
  return length;
}

void AnimationTypewrite::Rewind() {
  state_ = State::Stop;
  // Starting at a full pause means the first update only adds its time, and the next reveals a
  // letter if that time was above zero.
  animationTime = characterPause;
  characterIndex = 0;
  ResetText();
}

void AnimationTypewrite::Restart() {
  Rewind();
  state_ = State::Play;
}

void AnimationTypewrite::Restart(std::string text) {
  fullText = std::move(text);
  Restart();
}

void AnimationTypewrite::Update(float dT) {
  if (Complete() || state_ != State::Play) return;
  // With a pause of 0.05 and steps of 0.02, a new object's counter reaches 0.06 after three
  // updates; the fourth reveals a letter and carries 0.01 over.
  if (animationTime > characterPause) {
    animationTime -= characterPause;
    const std::size_t index = static_cast<std::size_t>(characterIndex);
    if (index < fullText.size()) {
      const std::size_t length = CharacterLength(fullText, index);
      currentText.append(fullText, index, length);
      characterIndex += static_cast<int>(length);
    } else {
      state_ = State::Stop;
    }
  }
  animationTime += dT;
  totalAnimationTime += dT;
}

}  // namespace tv::media
