// The source's transfers: memory blocks, native handles and files of the captured image, the
// pending-transfer count and the set-up and description triplets.
#include "tests/app/dialogs/TwainFixture.h"

#include "app/shell/AppMessages.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

using namespace twain_test;

// Pixel (x, y) of the captured picture: blue y, green x, red 200 - y (bytes blue, green, red).
void paint(VykImg& image, int width, int height)
{
    ASSERT_TRUE(image.Create(width, height, VykImg::kDib24));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.GetDibRow(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(y);
            row[3 * x + 1] = static_cast<std::uint8_t>(x);
            row[3 * x + 2] = static_cast<std::uint8_t>(200 - y);
        }
    }
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class TwainTransferTest : public TwainFixture {
protected:
    // A captured picture handed over, the source ready to transfer it (state 6).
    void capture(int width, int height)
    {
        openEnabled(true);
        VykImg image;
        paint(image, width, height);
        source.SetTransferImage(&image);
        source.NotifyXferReady();
        ASSERT_EQ(source.GetState(), 6);
    }
    tw::TW_UINT16 memoryBlock(tw::TW_IMAGEMEMXFER& xfer, std::vector<std::uint8_t>& buffer)
    {
        xfer = tw::TW_IMAGEMEMXFER{};
        xfer.Memory.Length = static_cast<tw::TW_UINT32>(buffer.size());
        xfer.Memory.TheMem = buffer.data();
        return client.Image(tw::DAT_IMAGEMEMXFER, tw::MSG_GET, &xfer);
    }
    tw::TW_UINT16 setupFile(const std::string& name)
    {
        tw::TW_SETUPFILEXFER setup{};
        std::strncpy(setup.FileName, name.c_str(), sizeof setup.FileName - 1);
        return client.Control(tw::DAT_SETUPFILEXFER, tw::MSG_SET, &setup);
    }
    vyk::test::TempFolder folder;
};

TEST_F(TwainTransferTest, MemoryBlocksOfWholeRowsTopRowFirst)
{
    capture(7, 100);
    const std::size_t rowBytes = 24;
    std::vector<std::uint8_t> buffer(30 * rowBytes + 5);
    tw::TW_IMAGEMEMXFER xfer{};
    const std::uint32_t offsets[] = {0, 30, 60};
    for (const std::uint32_t offset : offsets) {
        SCOPED_TRACE(offset);
        ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_SUCCESS);
        EXPECT_EQ(+xfer.YOffset, offset);
        EXPECT_EQ(+xfer.Rows, 30u);
        EXPECT_EQ(+xfer.BytesWritten, 30 * rowBytes);
        EXPECT_EQ(+xfer.BytesPerRow, rowBytes);
        EXPECT_EQ(+xfer.Columns, 7u);
        // Row `offset` of the picture, red, green, blue.
        EXPECT_EQ(buffer[0], 200 - offset);
        EXPECT_EQ(buffer[1], 0);
        EXPECT_EQ(buffer[2], offset);
        EXPECT_EQ(buffer[3 * 6 + 1], 6);
        EXPECT_EQ(source.GetState(), 7);
    }
    ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_XFERDONE);
    EXPECT_EQ(+xfer.Rows, 10u);
    EXPECT_EQ(+xfer.YOffset, 90u);
    EXPECT_EQ(buffer[rowBytes * 9 + 2], 99);
}

TEST_F(TwainTransferTest, MemoryRowsLeaveTheirPaddingAndShortBuffersTakeNoRow)
{
    capture(2, 3);
    std::vector<std::uint8_t> buffer(8, 0xEE);
    tw::TW_IMAGEMEMXFER xfer{};
    ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_SUCCESS);
    EXPECT_EQ(+xfer.BytesPerRow, 8u);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{200, 0, 0, 200, 1, 0, 0xEE, 0xEE}));

    std::vector<std::uint8_t> shortBuffer(7);
    ASSERT_EQ(memoryBlock(xfer, shortBuffer), tw::TWRC_SUCCESS);
    EXPECT_EQ(+xfer.Rows, 0u);
    EXPECT_EQ(+xfer.BytesWritten, 0u);
    EXPECT_EQ(+xfer.YOffset, 1u);
}

TEST_F(TwainTransferTest, MemoryTransferWithoutImageOrOutsideItsStates)
{
    openEnabled(false);
    std::vector<std::uint8_t> buffer(64);
    tw::TW_IMAGEMEMXFER xfer{};
    EXPECT_EQ(memoryBlock(xfer, buffer), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_OPERATIONERROR);
    tw::TW_PENDINGXFERS pending{};
    ASSERT_EQ(client.Control(tw::DAT_PENDINGXFERS, tw::MSG_RESET, &pending), tw::TWRC_SUCCESS);
    EXPECT_EQ(source.GetState(), 5);
    EXPECT_EQ(memoryBlock(xfer, buffer), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_SEQERROR);
    tw::TW_IMAGEINFO info{};
    EXPECT_EQ(client.Image(tw::DAT_IMAGEINFO, tw::MSG_GET, &info), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_SEQERROR);
}

TEST_F(TwainTransferTest, EndingATransferComesBackToReadyAndTellsTheFrame)
{
    capture(4, 4);
    tw::TW_UINT16 count = 9;
    EXPECT_EQ(client.EndXfer(&count), tw::TWRC_FAILURE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(client.Status(), tw::TWCC_SEQERROR);

    tw::TW_PENDINGXFERS pending{};
    ASSERT_EQ(client.Control(tw::DAT_PENDINGXFERS, tw::MSG_GET, &pending), tw::TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 1);
    std::vector<std::uint8_t> buffer(4 * 12);
    tw::TW_IMAGEMEMXFER xfer{};
    ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_XFERDONE);
    ASSERT_EQ(client.Control(tw::DAT_PENDINGXFERS, tw::MSG_GET, &pending), tw::TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    frameCalls.clear();
    EXPECT_EQ(client.EndXfer(&count), tw::TWRC_SUCCESS);
    EXPECT_EQ(source.GetState(), 6);
    EXPECT_EQ(frameCalls, std::vector<std::string>{"post " + std::to_string(WM_TWAIN_XFER_DONE)});
    // The same image again.
    ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_XFERDONE);
    EXPECT_EQ(buffer[2], 0);
}

TEST_F(TwainTransferTest, NativeHandlesBelongToTheClient)
{
    capture(3, 2);
    void* first = nullptr;
    ASSERT_EQ(client.Image(tw::DAT_IMAGENATIVEXFER, tw::MSG_GET, &first), tw::TWRC_XFERDONE);
    ASSERT_EQ(client.EndXfer(), tw::TWRC_SUCCESS);
    void* second = nullptr;
    ASSERT_EQ(client.Image(tw::DAT_IMAGENATIVEXFER, tw::MSG_GET, &second), tw::TWRC_XFERDONE);
    EXPECT_NE(first, second);
    EXPECT_TRUE(tw::IsGlobalHandle(first));
    EXPECT_TRUE(tw::IsGlobalHandle(second));
    EXPECT_EQ(source.GetNativeXferHandle(), second);
    // The bitmap header and the rows, bottom row first as a bitmap has them.
    const auto bytes = tw::GlobalLock(second);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(source.GetTransferImage().GetDibBlockSize()));
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[40], 1) << "blue of the picture's bottom row";
    tw::GlobalUnlock(second);
    EXPECT_EQ(client.Image(tw::DAT_IMAGENATIVEXFER, tw::MSG_GET, &second), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_SEQERROR);
}

TEST_F(TwainTransferTest, NativeTransferWithoutImageIsReported)
{
    openEnabled(false);
    source.SetConditionCode(tw::TWCC_BUMMER);
    void* handle = nullptr;
    EXPECT_EQ(client.Image(tw::DAT_IMAGENATIVEXFER, tw::MSG_GET, &handle), tw::TWRC_FAILURE);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(client.Status(), tw::TWCC_BUMMER);
}

TEST_F(TwainTransferTest, FileTransfersWriteByTheNameAndKeepTheImage)
{
    capture(5, 3);
    tw::TW_SETUPFILEXFER setup{};
    std::vector<std::uint8_t> format{tw::TWTY_UINT16, 0, tw::TWFF_TIFF, 0};
    ASSERT_EQ(client.SetCapability(tw::ICAP_IMAGEFILEFORMAT, tw::TWON_ONEVALUE, format), tw::TWRC_SUCCESS);
    ASSERT_EQ(client.Control(tw::DAT_SETUPFILEXFER, tw::MSG_GET, &setup), tw::TWRC_SUCCESS);
    EXPECT_EQ(setup.Format, tw::TWFF_BMP);

    // Set-up alone leaves an existing file as it is.
    const std::string bmp = (folder / "picture.bmp").string();
    std::ofstream(bmp) << "kept";
    ASSERT_EQ(setupFile(bmp), tw::TWRC_SUCCESS);
    EXPECT_EQ(vyk::test::readFileBytes(bmp).size(), 4u);
    ASSERT_EQ(client.Image(tw::DAT_IMAGEFILEXFER, tw::MSG_GET, nullptr), tw::TWRC_XFERDONE);
    const auto firstBytes = vyk::test::readFileBytes(bmp);
    ASSERT_EQ(client.EndXfer(), tw::TWRC_SUCCESS);
    ASSERT_EQ(client.Image(tw::DAT_IMAGEFILEXFER, tw::MSG_GET, nullptr), tw::TWRC_XFERDONE);
    EXPECT_EQ(vyk::test::readFileBytes(bmp), firstBytes) << "the second file has the same orientation";
    EXPECT_NE(run("identify " + bmp), "");
    EXPECT_NE(run("identify -format '%w %h' " + bmp).find("5 3"), std::string::npos);

    // A memory transfer after them still starts at the picture's top row.
    ASSERT_EQ(client.EndXfer(), tw::TWRC_SUCCESS);
    std::vector<std::uint8_t> buffer(16);
    tw::TW_IMAGEMEMXFER xfer{};
    ASSERT_EQ(memoryBlock(xfer, buffer), tw::TWRC_SUCCESS);
    EXPECT_EQ(buffer[0], 200);
    EXPECT_EQ(buffer[2], 0);

    ASSERT_EQ(client.EndXfer(), tw::TWRC_SUCCESS);
    tw::TW_PENDINGXFERS pending{};
    ASSERT_EQ(client.Control(tw::DAT_PENDINGXFERS, tw::MSG_RESET, &pending), tw::TWRC_SUCCESS);
    source.NotifyXferReady();
    const std::string tif = (folder / "PICTURE.TIF").string();
    ASSERT_EQ(setupFile(tif), tw::TWRC_SUCCESS);
    ASSERT_EQ(client.Image(tw::DAT_IMAGEFILEXFER, tw::MSG_GET, nullptr), tw::TWRC_XFERDONE);
    const std::string info = run("tiffinfo " + tif + " 2>&1");
    EXPECT_NE(info.find("Image Width: 5 Image Length: 3"), std::string::npos) << info;
}

TEST_F(TwainTransferTest, FileSetupRefusesAFolderItCannotWriteTo)
{
    capture(2, 2);
    EXPECT_EQ(setupFile((folder / "missing" / "x.bmp").string()), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADVALUE);
    EXPECT_EQ(setupFile(""), tw::TWRC_FAILURE);
    // Without a name set up nothing is written.
    EXPECT_EQ(client.Image(tw::DAT_IMAGEFILEXFER, tw::MSG_GET, nullptr), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_OPERATIONERROR);
}

TEST_F(TwainTransferTest, DescriptionsOfTheImage)
{
    capture(640, 480);
    tw::TW_IMAGEINFO info{};
    ASSERT_EQ(client.Image(tw::DAT_IMAGEINFO, tw::MSG_GET, &info), tw::TWRC_SUCCESS);
    EXPECT_EQ(+info.ImageWidth, 640);
    EXPECT_EQ(+info.ImageLength, 480);
    EXPECT_EQ(info.SamplesPerPixel, 3);
    EXPECT_EQ(info.BitsPerSample[3], 8);
    EXPECT_EQ(info.BitsPerSample[4], 0);
    EXPECT_EQ(info.BitsPerPixel, 24);
    EXPECT_EQ(info.PixelType, tw::TWPT_RGB);

    tw::TW_IMAGELAYOUT layout{};
    ASSERT_EQ(client.Image(tw::DAT_IMAGELAYOUT, tw::MSG_GETDEFAULT, &layout), tw::TWRC_SUCCESS);
    EXPECT_EQ(layout.Frame.Bottom.Whole, 22);
    EXPECT_EQ(layout.Frame.Bottom.Frac, 33);
    EXPECT_EQ(+layout.PageNumber, 88u);

    tw::TW_SETUPMEMXFER memory{};
    ASSERT_EQ(client.Control(tw::DAT_SETUPMEMXFER, tw::MSG_GET, &memory), tw::TWRC_SUCCESS);
    EXPECT_EQ(+memory.MinBufSize, 16384u);
    EXPECT_EQ(+memory.Preferred, 65535u);

    tw::TW_UINT32 group = 0;
    ASSERT_EQ(client.Control(tw::DAT_XFERGROUP, tw::MSG_GET, &group), tw::TWRC_SUCCESS);
    EXPECT_EQ(group, tw::DG_IMAGE);

    tw::TW_PALETTE8 palette{};
    EXPECT_EQ(client.Image(tw::DAT_PALETTE8, tw::MSG_GETNEXT, &palette), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
    ASSERT_EQ(client.Image(tw::DAT_PALETTE8, tw::MSG_GET, &palette), tw::TWRC_SUCCESS);
    EXPECT_EQ(palette.NumColors, 0);

    tw::TW_CIECOLOR cie{};
    cie.Samples[0].Whole = 7;
    ASSERT_EQ(client.Image(tw::DAT_CIECOLOR, tw::MSG_RESET, &cie), tw::TWRC_SUCCESS);
    EXPECT_EQ(cie.DeviceDependent, 1);
    EXPECT_EQ(cie.StageABC.Mix[2][1].Whole, 2);
    EXPECT_EQ(cie.WhitePoint.Z.Whole, 6);
    EXPECT_EQ(cie.BlackInk.X.Whole, 1);
    EXPECT_EQ(cie.Samples[0].Whole, 99);

    tw::TW_RESPONSE response{};
    EXPECT_EQ(client.Image(tw::DAT_RGBRESPONSE, tw::MSG_SET, &response), tw::TWRC_SUCCESS);
    EXPECT_EQ(client.Image(tw::DAT_GRAYRESPONSE, tw::MSG_RESET, nullptr), tw::TWRC_SUCCESS);
    EXPECT_EQ(client.Image(tw::DAT_JPEGCOMPRESSION, tw::MSG_GETFIRST, nullptr), tw::TWRC_SUCCESS);
}

} // namespace
