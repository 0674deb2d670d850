#pragma once

// Values fixed when the program is built.
namespace Settings {

// The publisher's site, always opened over TLS.
inline constexpr const char *PublisherWebAddress = "https://www.lumetra.it";
inline constexpr const char *PublisherEmailAddress = "info@lumetra.it";

inline constexpr const char *ChatGPTStartPage = "https://chatgpt.com/";
inline constexpr const char *GeminiStartPage = "https://gemini.google.com/";
inline constexpr const char *CopilotStartPage = "https://copilot.microsoft.com/";

// The password file of every installation is written with these.
inline constexpr unsigned short ScramblerSeed = 0x5A3C;
inline constexpr unsigned short ScramblerMultiplier = 0xC1A5;
inline constexpr unsigned short ScramblerAddend = 0x3D71;

inline constexpr const char *InitialPassword = "lampadinaverde";

} // namespace Settings

// The publisher's site as a link text shows it: host name first, no scheme.
inline const char *PublisherWebShortForm()
{
    return Settings::PublisherWebAddress + 8;
}
static_assert(Settings::PublisherWebAddress[0] == 'h' && Settings::PublisherWebAddress[5] == ':',
              "the publisher's address is an https address");
