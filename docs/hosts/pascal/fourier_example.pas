{ The README's worked example from a Delphi or Free Pascal program, with the
  floating-point exceptions masked around the call (both runtimes unmask
  invalid operation, zero divide and overflow by default). }
program fourier_example;

{$ifdef FPC}{$mode delphi}{$endif}
{$apptype console}

uses
  Math, SysUtils;

{ stdcall, by the bare export name; "index 1" binds the same function. }
function fourier(samples, sines, cosines, amplitudes: PDouble; reserved: Pointer;
  sample_count, harmonic_limit: Integer): Integer; stdcall;
  external 'fourier.dll' name 'fourier';

{ Harmonics 1 .. High(sines) of samples: each output array holds its
  harmonic i at index i, from 0 to L - 1, index 0 left as it was. The call
  runs with every exception masked, as the library's results assume, and the
  host's mask is back afterwards. }
function Analyse(const samples: array of Double;
  var sines, cosines, amplitudes: array of Double): Integer;
var
  saved: TFPUExceptionMask;
begin
  saved := SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow,
    exUnderflow, exPrecision]);
  try
    Result := fourier(@samples[0], @sines[0], @cosines[0], @amplitudes[0], nil,
      Length(samples), Length(sines));
  finally
    SetExceptionMask(saved);
  end;
end;

procedure Show(i: Integer; const sines, cosines, amplitudes: array of Double);
begin
  WriteLn(i, '  ', FloatToStrF(sines[i], ffGeneral, 17, 0), '  ',
    FloatToStrF(cosines[i], ffGeneral, 17, 0), '  ',
    FloatToStrF(amplitudes[i], ffGeneral, 17, 0));
end;

const
  samples: array[0..3] of Double = (1, 0, -1, 0);
var
  infinite: array[0..3] of Double;
  sines, cosines, amplitudes: array[0..2] of Double;
  next, i: Integer;
begin
  next := Analyse(samples, sines, cosines, amplitudes);
  WriteLn('fourier returned ', next);
  for i := 1 to next - 1 do
    Show(i, sines, cosines, amplitudes);

  { Unmasked, this call would end the program with runtime error 207 (an
    invalid operation: infinity times sin 0); masked, it gives what fourier.h
    documents: NaN sines, infinite cosines, NaN amplitudes. }
  infinite[0] := Infinity;
  for i := 1 to 3 do
    infinite[i] := samples[i];
  Analyse(infinite, sines, cosines, amplitudes);
  WriteLn('an infinite sample:');
  Show(1, sines, cosines, amplitudes);
end.
