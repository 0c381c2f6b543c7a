#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/temp_dir.h"

namespace {

using sdlfe::Sha256Engine;

struct EngineRow {
    const char* label;
    Sha256Engine engine;
};

// The fast path is the SHA instructions on a processor that has them; the portable paths run
// on every machine, so all are checked here against the same expected digests.
const EngineRow engines[] = {
    {"fastest", Sha256Engine::fastest},
    {"portable", Sha256Engine::portable},
    {"portable baseline", Sha256Engine::portable_baseline},
};

struct Vector {
    const char* label;
    std::string input;
    const char* digest;
};

// FIPS 180-4 examples, then lengths around the block size where the length field moves to a
// second padding block (55/56) and where a block fills (63/64/65, 119/120).
std::vector<Vector> vectors()
{
    return {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a x 1000000", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"a x 55", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"a x 56", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"a x 63", std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {"a x 64", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {"a x 65", std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {"a x 119", std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {"a x 120", std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
}

// Bytes i % 251: no period that lines up with the block size.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

} // namespace

TEST(Sha256, buffers_and_files_give_the_published_digests_on_both_paths)
{
    fl3test::TempDir dir;
    for (const EngineRow& engine : engines) {
        for (const Vector& v : vectors()) {
            SCOPED_TRACE(std::string(engine.label) + ": " + v.label);
            EXPECT_EQ(sdlfe::sha256_hex(v.input.data(), v.input.size(), engine.engine), v.digest);
            const auto path = dir / "input";
            fl3test::write_file(path, v.input);
            EXPECT_EQ(sdlfe::sha256_file(path.string(), engine.engine), v.digest);
        }
    }
}

TEST(Sha256, any_split_of_the_input_gives_the_same_digest)
{
    const std::string input = pattern(5000);
    const std::size_t pieces[] = {1, 3, 55, 63, 64, 65, 127, 128, 1000};
    for (const EngineRow& engine : engines) {
        const std::string whole = sdlfe::sha256_hex(input.data(), input.size(), engine.engine);
        for (std::size_t piece : pieces) {
            SCOPED_TRACE(std::string(engine.label) + ": pieces of " + std::to_string(piece));
            sdlfe::Sha256 state(engine.engine);
            for (std::size_t at = 0; at < input.size(); at += piece)
                state.feed(input.data() + at, std::min(piece, input.size() - at));
            EXPECT_EQ(state.total, input.size());
            EXPECT_EQ(state.hex_digest(), whole);
        }
    }
}

TEST(Sha256, files_around_the_read_size_are_hashed_whole)
{
    struct Row {
        const char* label;
        std::size_t size;
        const char* digest;
    };
    const Row rows[] = {
        {"1 MiB", 1 << 20, "631b84027d6b9e52b539c4e8373622d23032dfadc64d60af87339c9037e4f769"},
        {"1 MiB + 1", (1 << 20) + 1, "5769f52bc3eef28afa39c6fc68cadb7d0bd69812ae3a3d71452f519ec3c7aa56"},
    };
    fl3test::TempDir dir;
    for (const Row& row : rows) {
        const auto path = dir / "file.bin";
        fl3test::write_file(path, pattern(row.size));
        for (const EngineRow& engine : engines) {
            SCOPED_TRACE(std::string(row.label) + " " + engine.label);
            EXPECT_EQ(sdlfe::sha256_file(path.string(), engine.engine), row.digest);
        }
    }
}

TEST(Sha256, an_unreadable_file_gives_the_empty_text)
{
    fl3test::TempDir dir;
    // A missing file cannot be opened; a folder opens but its read fails.
    EXPECT_EQ(sdlfe::sha256_file((dir / "missing").string()), "");
    EXPECT_EQ(sdlfe::sha256_file(dir.str()), "");
}

TEST(Sha256, every_compression_path_this_processor_has_agrees_on_many_blocks)
{
    // Many blocks in one call exercise the loops of each path, not only the single padding
    // block of the short vectors above.
    const std::string input = pattern(64 * 1000 + 17);
    const std::string expected = sdlfe::sha256_hex(input.data(), input.size(), Sha256Engine::portable_baseline);
    for (const EngineRow& engine : engines) {
        SCOPED_TRACE(engine.label);
        EXPECT_EQ(sdlfe::sha256_hex(input.data(), input.size(), engine.engine), expected);
    }
}
