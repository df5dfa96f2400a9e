#ifndef PINCOMP_TESTS_E2E_DESCRIPTIONS_H_
#define PINCOMP_TESTS_E2E_DESCRIPTIONS_H_

// The complete descriptions that the end-to-end tests compile, one of each
// TYPE, shared so that every one of them also goes through the round trip
// of compiling and decompiling.

#include <string>
#include <vector>

namespace pincomp::e2e {

using Lines = std::vector<std::string>;

// A dot-matrix printer with eight vertical pins.
inline const Lines kDot = {
    "* A printer with eight pins",
    "ENV_NAME=Nine",
    "LOG_NAME=nine.log",
    "FONT_PATH=fonts/nine",
    "PAGE_WIDTH=8.5in",
    "PAGE_HEIGHT=11in",
    "RESOLUTION=240 216",
    "COLUMNS=80",
    "ONE_LINE_FEED=3",
    "BLANK_WIDTH=24",
    "METHOD=1 1",
    "MAX_WIDTH=1920 8",
    "PINS=0 7",
    "MAX_LF=85",
    "FF_METHOD=FF",
    "S_OPTION=SLOW",
    "INIT1=ESC '@ ESC \"3\" L+0",
    "INIT2=",
    "EXIT=FF",
    "GRAPH_MODE=ESC '* 39 LH+0",
    "GRAPH_END=CR",
    "LINE_FEED=ESC 'J L+0",
    "FORM_FEED=FF",
    "POS_X=ESC '$ LH+0",
};

// A bitmap file format.
inline const Lines kBitmap = {
    "TYPE=BITMAP",
    "COMMENT=A bitmap format ",
    "ENV_NAME=raster",
    "LOG_NAME=raster.log",
    "FONT_PATH=fonts/raster",
    "VF_PATH=vf",
    "PAGE_WIDTH=210mm",
    "PAGE_HEIGHT=297mm",
    "RESOLUTION=300 300",
    "ALIGN_WIDTH=4",
    "BITS=7 0",
    "FIRST_BYTE=TOP RIGHT",
    "COMPRESS=PCX",
    "EXTENSION=ras",
    "HEADER=\"RA\" LONG_LH (FILE_SIZE)",
    "TRAILER=",
    "ROW_BEGIN=0x1b 033 ^A",
    "ROW_END=",
    "CHECKSUM=-1 65535 WORD_HL -2147483647 ((VALUE >> 8) & 0xff)",
};

// A printer whose pins lie side by side; its TYPE comes last.
inline const Lines kDotHorz = {
    "COMMENT=",
    "ENV_NAME=Horz",
    "LOG_NAME=horz.log",
    "FONT_PATH=fonts/horz",
    "VF_PATH=",
    "PAGE_WIDTH=8in",
    "PAGE_HEIGHT=12in",
    "FORM_LENGTH=6in",
    "RESOLUTION=180 180",
    "COLUMNS=136",
    "ONE_LINE_FEED=",
    "MAX_WIDTH=100",
    "MAX_LF=255",
    "VMU=1",
    "FF_METHOD=LF",
    "S_OPTION=OFF",
    "INIT1=ESC '@",
    "INIT2=",
    "EXIT=",
    "LINE_FEED=LF",
    "FORM_FEED=FF",
    "POS_X=CR",
    "POS_Y=ESC 'Y",
    "BITS=0 7",
    "FIRST_BYTE=BOTTOM LEFT",
    "ROW_BEGIN=ESC 'K WORD_LH (PIXELS)",
    "ROW_END=LF",
    "TYPE=DOT_HORZ",
};

// The smallest complete description: a bitmap format.
inline const std::string kDescription =
    "TYPE=BITMAP\n"
    "ENV_NAME=x\n"
    "LOG_NAME=x\n"
    "FONT_PATH=x\n"
    "PAGE_WIDTH=210mm\n"
    "PAGE_HEIGHT=297mm\n"
    "RESOLUTION=300 300\n"
    "ALIGN_WIDTH=1\n"
    "BITS=0 7\n"
    "FIRST_BYTE=TOP LEFT\n"
    "COMPRESS=NO\n"
    "EXTENSION=raw\n"
    "HEADER=\n"
    "TRAILER=\n"
    "ROW_BEGIN=\n"
    "ROW_END=\n"
    "CHECKSUM=0 0 BYTE 0 (VALUE)\n";

}  // namespace pincomp::e2e

#endif  // PINCOMP_TESTS_E2E_DESCRIPTIONS_H_
