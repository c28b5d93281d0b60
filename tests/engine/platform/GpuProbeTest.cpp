// Which GL renderer names are a processor drawing (the window then draws with our rasteriser).
#include <gtest/gtest.h>

#include "engine/platform/GpuProbe.hpp"

// Broad words are not enough to tell them apart: the AMD driver's name also holds "LLVM", and
// "Mesa" stands in both a software name and the Intel one. An empty name counts as hardware, so a
// failed query must not read as software.
TEST(GpuProbe, SoftwareRasterisersAreToldFromHardwareByName) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                          {"softpipe", true},
                          {"Software Rasterizer", true},
                          {"Mesa DRI swrast", true},
                          {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                          {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
                          {"", false}};
    for (const Case& c : cases) EXPECT_EQ(eng::GpuProbe::is_software_renderer_name(c.name), c.software) << c.name;
}
