// The README's worked example from C#: one period of a cosine, harmonics 1
// and 2, each double in 17 significant digits, which identify it.
using System;
using System.Globalization;

static class WorkedExample
{
    static void Main()
    {
        double[] samples = { 1, 0, -1, 0 };
        double[] sines = new double[3], cosines = new double[3], amplitudes = new double[3];
        int next = FourierLibrary.fourier(samples, sines, cosines, amplitudes, IntPtr.Zero,
                                          samples.Length, 3);
        Console.WriteLine("fourier returned " + next);
        for (int i = 1; i < next; i++)
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "{0}  {1:G17} {2:G17} {3:G17}",
                                            i, sines[i], cosines[i], amplitudes[i]));
    }
}
