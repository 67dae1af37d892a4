#pragma once

// A memoryless waveshaper with separate positive and negative limits and knees. One clipper may
// serve several channels.
// Curves (e = positive limit, g = negative limit, c = positive knee, d = negative knee; the
// comparisons are strict, so x = c passes unchanged):
//   0 hard clip at e and g;
//   1 quadratic knee from c (slope 1) reaching e with slope 0 at 2e - c, likewise d to g;
//   2 sine knee c + (e - c) * sin((x - c)/(e - c)) up to c + (e - c) * pi/2, likewise d to g;
//   3 soft threshold (positive side only): 0 up to c, (x - c)^2/(4(e - c)) up to 2e - c, then x - e;
//   4 the curve of type 1 as a gain (its result divided by x; 1 between d and c);
//   any other type leaves the samples unchanged.
// Thread: the owner's; processing allocates nothing. The sine knee uses the library's quarter-sine
// polynomial (lanes::sineQuarter), within float rounding of sinf.
class Clipper
{
public:
    enum Type
    {
        hardClip = 0,
        quadraticKnee = 1,
        sineKnee = 2,
        softThreshold = 3,
        quadraticKneeGain = 4
    };

    virtual ~Clipper() = default;

    void setup (int type, float posLimit, float negLimit, float posKnee, float negKnee);

    // Shapes `count` samples in place; any alignment.
    void process (float* samples, int count) const;
    float processSample (float x) const;

    int getType() const { return type; }

private:
    float quadratic_ (float x) const;

    int type = -1; // unchanged samples until set up
    float posLimit = 0, negLimit = 0, posKnee = 0, negKnee = 0;
    float posEnd = 0, negEnd = 0;           // where each knee reaches its limit
    float posScale = 0, negScale = 0;       // type 1/4: A, B; type 2: e - c, g - d; type 3: 4(e - c)
    float posLinear = 0, negLinear = 0;     // type 1/4: 2(2e - c)A, 2(2g - d)B
    float posConstant = 0, negConstant = 0; // type 1/4: c^2 A, d^2 B
};
