// The command line's voice on Linux: Japanese where the messages locale is Japanese and
// UTF-8; the system's reasons in that locale's words.
#include "voice.h"

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/locale_utf8.h"
#include "ui/messages.h"

namespace quillmarsh {

const TextBytes terminal_bytes = TextBytes::utf8;

namespace {

// "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@modifier": Japanese; "jam" is not.
bool names_japanese(std::string_view locale) {
    return locale.substr(0, 2) == "ja" && (locale.size() == 2 || std::strchr("_.@", locale[2]) != nullptr);
}

}  // namespace

Voice user_voice() {
    Voice voice;
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = std::getenv(variable);
        if (name != nullptr && *name != '\0') break;
        name = nullptr;
    }
    // Japanese only in UTF-8: of any other codeset we cannot know what the terminal reads.
    if (name != nullptr && names_japanese(name) && locale_is_utf8(name)) {
        voice.japanese = true;
        voice.messages_locale = name;
    }
    return voice;
}

bool speak(const Voice&, std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// The locale is used for this call alone: the program's own stays "C", so numbers, lists and
// file names never change with it.
std::string system_reason(const Voice& voice, int error, std::uint32_t) {
    if (!voice.japanese) return std::strerror(error);
    const locale_t locale =
        newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, voice.messages_locale.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return japanese_reason(error, "");
    const std::string words = strerror_l(error, locale);
    freelocale(locale);
    return japanese_reason(error, words);
}

}  // namespace quillmarsh
