/*
 * Compares digests with published values, once with the input added in one call and once in
 * pieces, so that the way bytes are split can't change the result.
 */
#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <QByteArray>

// Known digests, fed whole and in uneven pieces.
TEST(Sha256, DigestsMatchTheStandardVectorsHoweverTheBytesArrive)
{
    const struct {
        QByteArray input;
        const char *hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &[input, hex] : cases) {
        SCOPED_TRACE(input.left(16).toStdString());
        Sha256 whole;
        whole.addData(input);
        EXPECT_EQ(whole.result().toHex(), QByteArray(hex));
        Sha256 pieces;
        // The steps run 1, 4, 13, 40, 121 and so on, and stay between 1 and 4093, so the loop
        // always moves on. Empty input adds no piece at all, and the last piece is cut to what is
        // left.
        for (qsizetype at = 0, step = 1; at < input.size(); at += step, step = step * 3 % 4093 + 1)
            pieces.addData(input.mid(at, step));
        EXPECT_EQ(pieces.result().toHex(), QByteArray(hex));
    }
}
