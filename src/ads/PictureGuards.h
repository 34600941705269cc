#pragma once
// Guards for faults of the picture decoder that Debian ships (stb_image of 2022), each walking the
// file as that decoder does. It trusts a JPEG stream's Huffman tables: it builds a table from the
// 16 code counts of a DHT segment without checking that they add up to at most 256, writing past
// the table when they do not, and it decodes a scan with a table that no DHT segment defined,
// reading uninitialised memory and indexing past the table with it. And it allocates a PNG
// chunk's declared length before it finds that the file is shorter (2 GiB for 100 bytes).
#include <string_view>

namespace st {

/// False when `bytes`, read as a JPEG stream, holds a Huffman table of more than 256 codes or a
/// scan that uses a table not defined before it; true for anything else, JPEG or not.
bool JpegHuffmanTablesSound(std::string_view bytes);

/// False when `bytes`, read as a PNG file, declares a chunk longer than the bytes left after it;
/// true for anything else, PNG or not.
bool PngChunksWithinFile(std::string_view bytes);

}  // namespace st
