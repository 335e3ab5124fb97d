// A .NET host of the library through the C# guide's declaration
// (docs/hosts/csharp/FourierLibrary.cs): runs every case of a file that
// `print_cases inputs FILE` wrote, with arrays of the lengths its first line
// gives, and prints the outputs as print_cases prints them, so that a test
// can demand the native library's text.
//
//   CaseHost.exe FILE
//
// As in the other hosts, the arrays start as canaries: a slot the call must
// not write (index 0, those past the limit) shows its canary in the output.
using System;
using System.Globalization;
using System.IO;

static class CaseHost
{
    const long CanaryBits = unchecked((long)0xC0C81CD6C8B43958);  // -12345.678

    static string Hex(double value)
    {
        return BitConverter.DoubleToInt64Bits(value).ToString("x16", CultureInfo.InvariantCulture);
    }

    static double FromHex(string text)
    {
        return BitConverter.Int64BitsToDouble(
            long.Parse(text, NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture));
    }

    static void Fill(double[] array)
    {
        double canary = BitConverter.Int64BitsToDouble(CanaryBits);
        for (int k = 0; k < array.Length; k++) array[k] = canary;
    }

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: CaseHost.exe FILE");
            return 2;
        }
        var output = new StringWriter(CultureInfo.InvariantCulture);
        output.NewLine = "\n";
        using (var input = new StreamReader(args[0]))
        {
            // arrays SAMPLES SLOTS: the lengths every call's arrays have
            string line = input.ReadLine();
            string[] lengths = line == null ? new string[0] : line.Split(' ');
            if (lengths.Length != 3 || lengths[0] != "arrays")
            {
                Console.Error.WriteLine("CaseHost: want \"arrays SAMPLES SLOTS\", read: " + line);
                return 2;
            }
            var samples = new double[int.Parse(lengths[1], CultureInfo.InvariantCulture)];
            var sines = new double[int.Parse(lengths[2], CultureInfo.InvariantCulture)];
            var cosines = new double[sines.Length];
            var amplitudes = new double[sines.Length];
            while ((line = input.ReadLine()) != null)
            {
                // case NAME N L RESERVED COUNT, then COUNT lines of sample bits
                string[] words = line.Split(' ');
                if (words.Length != 6 || words[0] != "case")
                {
                    Console.Error.WriteLine("CaseHost: want \"case ...\", read: " + line);
                    return 2;
                }
                int count = int.Parse(words[2], CultureInfo.InvariantCulture);
                int limit = int.Parse(words[3], CultureInfo.InvariantCulture);
                var reserved = new IntPtr(long.Parse(words[4], CultureInfo.InvariantCulture));
                int given = int.Parse(words[5], CultureInfo.InvariantCulture);
                Fill(samples);
                for (int j = 0; j < given; j++) samples[j] = FromHex(input.ReadLine());
                Fill(sines);
                Fill(cosines);
                Fill(amplitudes);
                int result = FourierLibrary.fourier(samples, sines, cosines, amplitudes, reserved,
                                                    count, limit);
                output.WriteLine("case " + words[1] + " result " + result);
                int slots = Math.Max(limit, 2);
                for (int i = 0; i <= slots; i++)
                    output.WriteLine(i + " " + Hex(sines[i]) + " " + Hex(cosines[i]) + " " +
                                     Hex(amplitudes[i]));
            }
        }
        var stdout = Console.OpenStandardOutput();
        var bytes = System.Text.Encoding.ASCII.GetBytes(output.ToString());
        stdout.Write(bytes, 0, bytes.Length);
        return 0;
    }
}
