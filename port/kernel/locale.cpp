// The system language from the POSIX locale variables.
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/win32.h"

namespace {

// Pairs a locale name with a Windows language id. Names are compared whole, so entries carry no
// encoding or modifier suffix.
struct LocaleId {
  const char* name;  // "ll" or "ll_CC"
  LANGID id;
};

// Territory-specific ids first; a bare language gives its primary language with the default
// sub-language (Chinese without a territory is Simplified Chinese, as Windows' "zh").
constexpr LocaleId kLocales[] = {
    {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04},
    {"zh_MO", 0x1404}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09},
    {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_IN", 0x4009},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"fr_FR", 0x040C},
    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_ES", 0x0C0A},
    {"es_MX", 0x080A}, {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"ja_JP", 0x0411},
    {"ko_KR", 0x0412}, {"ru_RU", 0x0419}, {"pl_PL", 0x0415}, {"sv_SE", 0x041D},
    {"zh", 0x0804},    {"en", 0x0409},    {"de", 0x0407},    {"fr", 0x040C},
    {"es", 0x0C0A},    {"it", 0x0410},    {"pt", 0x0416},    {"nl", 0x0413},
    {"ja", 0x0411},    {"ko", 0x0412},    {"ru", 0x0419},    {"pl", 0x0415},
    {"sv", 0x041D},    {"ar", 0x0401},    {"cs", 0x0405},    {"da", 0x0406},
    {"el", 0x0408},    {"fi", 0x040B},    {"he", 0x040D},    {"hu", 0x040E},
    {"nb", 0x0414},    {"no", 0x0414},    {"th", 0x041E},    {"tr", 0x041F},
    {"uk", 0x0422},    {"vi", 0x042A},    {"id", 0x0421},
};

constexpr LANGID kEnglishUs = 0x0409;

// Takes the first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty, or null when none is.
const char* LocaleVariable() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

LANGID LangIdFromLocale(const char* locale) {
  if (locale == nullptr) return kEnglishUs;
  // "zh_CN.UTF-8@variant" -> "zh_CN".
  std::string name(locale, std::strcspn(locale, ".@"));
  // Empty, "C" and "POSIX" name no language and fall back to US English.
  if (name.empty() || name == "C" || name == "POSIX") return kEnglishUs;
  // An exact match is tried first, so "de_AT" gives 0x0C07 rather than the bare "de" entry.
  for (const LocaleId& entry : kLocales) {
    if (name == entry.name) return entry.id;
  }
  // Otherwise the part before '_' is tried, so "de_LU" falls back to the "de" entry. A language
  // missing from the table gives US English.
  const std::string language = name.substr(0, name.find('_'));
  for (const LocaleId& entry : kLocales) {
    if (language == entry.name) return entry.id;
  }
  return kEnglishUs;
}

}  // namespace

// Each call reads the environment again, so a changed LANG shows at the next call. The user and UI
// languages report this same value.
LANGID WINAPI GetSystemDefaultLangID() { return LangIdFromLocale(LocaleVariable()); }
LANGID WINAPI GetUserDefaultLangID() { return GetSystemDefaultLangID(); }
LANGID WINAPI GetUserDefaultUILanguage() { return GetSystemDefaultLangID(); }
