#!/usr/bin/perl
# The reader rules of config.txt and yasei.txt written out afresh, as the oracle of the
# fault tests, for a file of CP932 bytes: a Ctrl-Z byte ends the file; CR LF, a lone CR and
# LF each end a line, as LF; every other control byte but zero reads as a space; a line
# keeps the characters (a lead byte and its second byte are one) that fit 255 bytes, with
# its LF when that fits too, and the rest of a longer line is dropped; each text is its
# line without its LF, up to any zero byte.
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
    read($in, $bytes, 64 * 1048576);  # the tests' files are smaller
    close($in);
    $bytes =~ s/\x1A.*//s;
    $bytes =~ s/\r\n/\n/g;
    $bytes =~ s/\r/\n/g;
    $bytes =~ s/[\x01-\x09\x0B\x0C\x0E-\x1F\x7F]/ /g;
    my @reads;
    my ($at, $size) = (0, length($bytes));
    while ($at < $size && @reads < $max) {
        my $read = '';
        while ($at < $size) {
            my $pair = substr($bytes, $at, 2) =~ /^[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]\z/;
            my $character = substr($bytes, $at, $pair ? 2 : 1);
            if (length($read) + length($character) > 255) {
                my $line_end = index($bytes, "\n", $at);
                $at = $line_end < 0 ? $size : $line_end + 1;
                last;
            }
            $read .= $character;
            $at += length($character);
            last if $character eq "\n";
        }
        push @reads, $read;
    }
    return @reads;
}

sub text_of {
    my ($read) = @_;
    (my $text = $read) =~ s/\n\z//;
    $text =~ s/\0.*//s;
    return $text;
}

# A box's line ticks it when it begins with the number 1, half-width or full-width, after
# blanks and a plus sign.
sub reads_one {
    my ($read) = @_;
    return $read =~ /^(?:[ \t\n\x0B\f\r]|\x81\x40)*(?:\+|\x81\x7B)?(?:0|\x82\x4F)*(?:1|\x82\x50)(?![0-9]|\x82[\x4F-\x58])/ ? 1 : 0;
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
    my @reads = file_reads($path, 7);
    my @options;
    push @options, '--seed=' . text_of($reads[0]) if @reads > 0;
    push @options, '--offset=' . text_of($reads[1]) if @reads > 1;
    push @options, '--metamon' if @reads > 2 && reads_one($reads[2]);
    push @options, '--kawarazu' if @reads > 3 && reads_one($reads[3]);
    push @options, '--final-only' if @reads > 4 && reads_one($reads[4]);
    push @options, '--omote-id=' . text_of($reads[5]) if @reads > 5;
    push @options, '--ura-id=' . text_of($reads[6]) if @reads > 6;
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
