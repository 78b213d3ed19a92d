// The package's expected SHA-256 as the address service may announce it (member "sha256" of the
// reply's data, 64 hexadecimal digits). A value of any other form is treated as absent, but is
// told apart from an absent one so that the install log can say the service sent a bad value.
#pragma once

#include <string>

#include "app/sha256.h"

class PackageHash {
 public:
  enum class State {
    Absent,     // no member, or the addresses are the fallbacks
    Valid,      // the download is checked against it
    Malformed,  // present but not 64 hexadecimal digits (or not a text): not checked
  };

  PackageHash() = default;
  // Reads a member's text; either case of the hexadecimal digits is accepted.
  static PackageHash FromText(const std::string& text);
  // A member that is there but not a text.
  static PackageHash MalformedValue() { return PackageHash(State::Malformed); }

  State GetState() const { return m_state; }
  bool IsValid() const { return m_state == State::Valid; }
  // The expected digest; meaningful only when valid.
  const Sha256::Digest& Digest() const { return m_digest; }
  bool Matches(const Sha256::Digest& digest) const { return IsValid() && digest == m_digest; }

 private:
  explicit PackageHash(State state) : m_state(state) {}

  State m_state = State::Absent;
  Sha256::Digest m_digest{};
};
