#pragma once

namespace velmora::dsp
{

// The drive waveshaper's interface as the render loop drives it. Until the
// curves are in, it passes the signal through unchanged.
class DriveShaper
{
public:
    void prepare (double) noexcept { reset(); }
    void reset() noexcept {}

    void setAmountDb (float dB) noexcept { amountDb = dB; }
    void requestMode (int m) noexcept { mode = m; }
    void snapMode (int m) noexcept { mode = m; }
    int getMode() const noexcept { return mode; }
    float getAmountDb() const noexcept { return amountDb; }

    float process (float x) noexcept { return x; }

private:
    float amountDb = 0.0f;
    int mode = 0;
};

// The "character" saturation stage; passes the signal through until built.
class SaturationStage
{
public:
    void set (float driveAmount, float biasAmount) noexcept
    {
        drive = driveAmount;
        bias = biasAmount;
    }
    void reset() noexcept {}
    float getDrive() const noexcept { return drive; }
    float getBias() const noexcept { return bias; }

    float process (float x) noexcept { return x; }

private:
    float drive = 0.0f;
    float bias = 0.0f;
};

} // namespace velmora::dsp
