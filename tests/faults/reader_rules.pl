#!/usr/bin/perl
# The reader rules of config.txt and yasei.txt written out afresh, as the oracle of the
# fault tests: a Ctrl-Z byte ends the file, CR LF reads as LF, a file comes in reads of at
# most 255 bytes that end after their LF, and each text is its read without its LF, up to
# any zero byte.
#
#   reader_rules.pl config FILE CLI ARGS...   runs CLI ARGS with the settings FILE must
#                                             give, as options, and no config.txt
#   reader_rules.pl wild FILE PLAIN LIST      checks that LIST is the wild list PLAIN
#                                             (written with slot names N0 to N11) with
#                                             the names that FILE must give
use strict;
use warnings;

sub file_reads {
    my ($path, $max) = @_;
    open(my $in, '<:raw', $path) or return ();
    my $bytes = '';
    # Far more than the reads can take, and bounded for files without end.
    read($in, $bytes, 2 * 255 * $max + 2);
    close($in);
    $bytes =~ s/\x1A.*//s;
    $bytes =~ s/\r\n/\n/g;
    my @reads;
    while (length($bytes) && @reads < $max) {
        my $read = $bytes =~ /^([^\n]{0,254}\n)/s ? $1 : substr($bytes, 0, 255);
        push @reads, $read;
        $bytes = substr($bytes, length($read));
    }
    return @reads;
}

sub text_of {
    my ($read) = @_;
    (my $text = $read) =~ s/\n\z//;
    $text =~ s/\0.*//s;
    return $text;
}

sub reads_one {
    my ($read) = @_;
    return $read =~ /^[ \t\n\x0B\f\r]*\+?0*1(?![0-9])/ ? 1 : 0;
}

sub slurp {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or die "cannot read $path: $!\n";
    local $/;
    my $bytes = <$in>;
    close($in);
    return $bytes;
}

my $mode = shift @ARGV;
if ($mode eq 'config') {
    my ($path, $cli, @args) = @ARGV;
    my @reads = file_reads($path, 5);
    my @options;
    # The form reads 16 digits of the seed; the command line refuses a 17th.
    (my $seed = @reads > 0 ? text_of($reads[0]) : '') =~ s/^([ \t\n\x0B\f\r]*[+-]?(?:0[xX])?[0-9A-Fa-f]{16}).*/$1/s;
    push @options, '--seed=' . $seed if @reads > 0;
    push @options, '--offset=' . text_of($reads[1]) if @reads > 1;
    push @options, '--metamon' if @reads > 2 && reads_one($reads[2]);
    push @options, '--kawarazu' if @reads > 3 && reads_one($reads[3]);
    push @options, '--final-only' if @reads > 4 && reads_one($reads[4]);
    exec($cli, @args, @options) or die "cannot run $cli: $!\n";
} elsif ($mode eq 'wild') {
    my ($path, $plain, $list) = @ARGV;
    my @names = map { text_of($_) } file_reads($path, 12);
    push @names, '' while @names < 12;
    my @plain = split(/(?<=\r\n)/, slurp($plain));
    my @lines = split(/(?<=\r\n)/, slurp($list));
    die "different numbers of lines: " . scalar(@lines) . " for " . scalar(@plain) . "\n" if @lines != @plain;
    my %seen;
    for my $i (0 .. $#plain) {
        my $expected = $plain[$i];
        if ($i > 0) {
            $expected =~ s/^(-?[0-9]+),N([0-9]+),/$1,$names[$2],/ or die "plain line " . ($i + 1) . " has no slot\n";
            $seen{$2} = 1;
        }
        die "line " . ($i + 1) . " differs\n" if $lines[$i] ne $expected;
    }
    die "only " . scalar(keys %seen) . " of the 12 slots appear\n" if keys %seen != 12;
} else {
    die "usage: reader_rules.pl config|wild ...\n";
}
