// A library by the evaluator's file name that lacks its entry point.
extern "C" __attribute__((visibility("default"))) int ComputeVersion()
{
    return 1;
}
