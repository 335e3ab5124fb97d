{ A Free Pascal host of fourier.dll, with the runtime's own floating-point
  defaults (x87 control word $1372, MXCSR $1900: invalid operation, zero
  divide and overflow unmasked). Only the System unit, so that a fault ends
  the program with the runtime's "Runtime error NNN at $ADDRESS".

    pascal_host cases FILE      runs every case of FILE (print_cases inputs)
                                with the exceptions masked around the call,
                                through the export's ordinal 1, and prints
                                the outputs as print_cases does
    pascal_host unmasked KIND   prints the control words and where the DLL
                                lies, then calls with the defaults: KIND zero
                                (N = 0), infinite (an infinite sample) or
                                huge (samples of 1e300, whose squares
                                overflow); the runtime stops the program }
program pascal_host;

{$mode objfpc}

const
  UnmaskedSamples = 4;  { RunUnmasked's calls: N = 0 or 4, L = 3, slots 0 ... 3 }
  UnmaskedLimit = 3;
  CanaryBits = QWord($C0C81CD6C8B43958);  { -12345.678 }

function fourier(samples, sines, cosines, amplitudes: PDouble; reserved: Pointer;
  sample_count, harmonic_limit: LongInt): LongInt; stdcall;
  external 'fourier.dll' index 1;

function GetModuleHandleA(name: PChar): PtrUInt; stdcall; external 'kernel32.dll';

var
  { Sized by the first line of the cases file, or by RunUnmasked. }
  samples, sines, cosines, amplitudes: array of QWord;

function Hex(value: QWord): ShortString;
const
  digits: array[0..15] of Char = '0123456789abcdef';
var
  k: Integer;
begin
  Hex := '';
  for k := 15 downto 0 do
    Hex := Hex + digits[(value shr (4 * k)) and 15];
end;

{ The next space-separated word of line, from position at. }
function NextWord(const line: AnsiString; var at: Integer): AnsiString;
var
  start: Integer;
begin
  while (at <= Length(line)) and (line[at] = ' ') do Inc(at);
  start := at;
  while (at <= Length(line)) and (line[at] <> ' ') do Inc(at);
  NextWord := Copy(line, start, at - start);
end;

function NumberOf(const text: AnsiString): Int64;
var
  code: Integer;
begin
  Val(text, NumberOf, code);
  if code <> 0 then
  begin
    WriteLn(StdErr, 'pascal_host: not a number: ', text);
    Halt(2);
  end;
end;

function BitsOf(const text: AnsiString): QWord;
var
  code: Integer;
begin
  Val('$' + text, BitsOf, code);
  if code <> 0 then
  begin
    WriteLn(StdErr, 'pascal_host: not hex: ', text);
    Halt(2);
  end;
end;

function MaskedFourier(count, limit: LongInt; reserved: Pointer): LongInt;
var
  cw: Word;
  mxcsr: DWord;
begin
  cw := Get8087CW;
  mxcsr := GetMXCSR;
  Set8087CW(cw or $003F);       { every x87 exception masked }
  SetMXCSR(mxcsr or $1F80);     { every SSE exception masked }
  MaskedFourier := fourier(@samples[0], @sines[0], @cosines[0], @amplitudes[0], reserved,
    count, limit);
  Set8087CW(cw);
  SetMXCSR(mxcsr);              { the host's masks, and its flags: the call's are dropped }
end;

{ Reads the first word of line (at then past it); halts unless it is word. }
procedure ExpectWord(const path, line: AnsiString; var at: Integer; const word, form: AnsiString);
begin
  at := 1;
  if NextWord(line, at) <> word then
  begin
    WriteLn(StdErr, 'pascal_host: ', path, ': want "', form, '", read: ', line);
    Halt(2);
  end;
end;

procedure RunCases(const path: AnsiString);
var
  input: Text;
  line, name: AnsiString;
  at, j, slots: Integer;
  count, limit, returned: LongInt;
  reserved: PtrUInt;
  given: Integer;
begin
  Assign(input, path);
  Reset(input);
  ReadLn(input, line);  { the lengths every call's arrays have }
  ExpectWord(path, line, at, 'arrays', 'arrays SAMPLES SLOTS');
  SetLength(samples, NumberOf(NextWord(line, at)));
  SetLength(sines, NumberOf(NextWord(line, at)));
  SetLength(cosines, Length(sines));
  SetLength(amplitudes, Length(sines));
  while not Eof(input) do
  begin
    ReadLn(input, line);
    ExpectWord(path, line, at, 'case', 'case ...');
    name := NextWord(line, at);
    count := NumberOf(NextWord(line, at));
    limit := NumberOf(NextWord(line, at));
    reserved := NumberOf(NextWord(line, at));
    given := NumberOf(NextWord(line, at));
    for j := 0 to High(samples) do
      samples[j] := CanaryBits;
    for j := 0 to given - 1 do
    begin
      ReadLn(input, line);
      samples[j] := BitsOf(line);
    end;
    for j := 0 to High(sines) do
    begin
      sines[j] := CanaryBits;
      cosines[j] := CanaryBits;
      amplitudes[j] := CanaryBits;
    end;
    returned := MaskedFourier(count, limit, Pointer(reserved));
    WriteLn('case ', name, ' result ', returned);
    slots := limit;
    if slots < 2 then slots := 2;
    for j := 0 to slots do
      WriteLn(j, ' ', Hex(sines[j]), ' ', Hex(cosines[j]), ' ', Hex(amplitudes[j]));
  end;
  Close(input);
  if (Get8087CW <> $1372) or (GetMXCSR and $FFC0 <> $1900) then
  begin
    WriteLn(StdErr, 'pascal_host: the control words were not restored');
    Halt(3);
  end;
end;

procedure RunUnmasked(const kind: AnsiString);
var
  base: PtrUInt;
  size: DWord;
  j: Integer;
begin
  base := GetModuleHandleA('fourier.dll');
  size := PDWord(base + PDWord(base + $3C)^ + 80)^;  { SizeOfImage }
  WriteLn('control words $', HexStr(Get8087CW, 4), ' $', HexStr(GetMXCSR and $FFC0, 4));
  WriteLn('fourier.dll at $', HexStr(base, 8), ' size $', HexStr(size, 8));
  Flush(Output);
  SetLength(samples, UnmaskedSamples);
  SetLength(sines, UnmaskedLimit + 1);
  SetLength(cosines, UnmaskedLimit + 1);
  SetLength(amplitudes, UnmaskedLimit + 1);
  for j := 0 to UnmaskedSamples - 1 do
    samples[j] := 0;
  if kind = 'zero' then
    fourier(@samples[0], @sines[0], @cosines[0], @amplitudes[0], nil, 0, UnmaskedLimit)
  else if kind = 'infinite' then
  begin
    samples[0] := $7FF0000000000000;  { +infinity }
    fourier(@samples[0], @sines[0], @cosines[0], @amplitudes[0], nil, UnmaskedSamples,
      UnmaskedLimit);
  end
  else if kind = 'huge' then
  begin
    for j := 0 to UnmaskedSamples - 1 do
      samples[j] := $7E37E43C8800759C;  { 1e300 }
    fourier(@samples[0], @sines[0], @cosines[0], @amplitudes[0], nil, UnmaskedSamples,
      UnmaskedLimit);
  end
  else
  begin
    WriteLn(StdErr, 'pascal_host: unknown kind ', kind);
    Halt(2);
  end;
  WriteLn('the call returned');
end;

begin
  if (ParamCount = 2) and (ParamStr(1) = 'cases') then
    RunCases(ParamStr(2))
  else if (ParamCount = 2) and (ParamStr(1) = 'unmasked') then
    RunUnmasked(ParamStr(2))
  else
  begin
    WriteLn(StdErr, 'usage: pascal_host cases FILE | pascal_host unmasked zero|infinite|huge');
    Halt(2);
  end;
end.
