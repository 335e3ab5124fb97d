// The declaration of fourier for .NET hosts, as the C# guide shows it.
using System;
using System.Runtime.InteropServices;

static class FourierLibrary
{
    // stdcall on 32-bit Windows; ignored on 64-bit, which has one convention.
    [DllImport("fourier.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern int fourier(
        double[] samples, [Out] double[] sines, [Out] double[] cosines, [Out] double[] amplitudes,
        IntPtr reserved, int sampleCount, int harmonicLimit);
}
