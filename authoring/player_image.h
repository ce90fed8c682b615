#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What labkit tells about a file that should be a player: a program image
// (ELF or PE), the player's marker in it, and where the image ends, so that
// bytes after it can be told from the program itself.

bool is_program_image(std::span<const std::uint8_t> bytes);

// True when the bytes hold the player's marker (see document/payload.h).
bool has_player_marker(std::span<const std::uint8_t> bytes);

// The end of an ELF image: the furthest of its section header table, its
// sections' and its segments' bytes; past the end of the bytes when the file
// is cut inside its tables. Nothing for other files or for an ELF header
// that does not fit the bytes.
std::optional<std::uint64_t> elf_image_end(std::span<const std::uint8_t> bytes);

// The end of a PE image (a Windows program): the furthest of its headers,
// its sections' bytes in the file, its COFF symbol and string tables and its
// certificate table; past the end of the bytes when the file is cut inside
// them. Nothing for other files or for headers that do not fit the bytes.
std::optional<std::uint64_t> pe_image_end(std::span<const std::uint8_t> bytes);

// The end of the image of either kind.
std::optional<std::uint64_t> program_image_end(std::span<const std::uint8_t> bytes);

// The player image of a file given as --player: the file itself, or the
// image before the payload of a packed player. Empty `problem` when it is a
// labplayer; else why not, for "PATH: not a labplayer: <problem>".
std::span<const std::uint8_t> player_image(std::span<const std::uint8_t> bytes, std::string& problem);

// Why a file that does not unpack as a packed player is no experiment, for
// `labkit dump`: "a labplayer with no experiment packed in it", "a player whose
// payload is damaged: ...". `unpackProblem` is what unpack_player found.
std::string program_without_payload(std::span<const std::uint8_t> bytes, const std::string& unpackProblem);
