import {
  CartesianGrid,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  XAxis,
  YAxis,
} from 'recharts';
import { formatDate } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import { chartPoints, chartScale, type ChartPoint, type WeightEntry } from './weight-rules';

const WIDTH = 640;
const HEIGHT = 190;
const MARGIN = { left: 0, right: 12, top: 12, bottom: 0 };
const Y_AXIS_WIDTH = 44;
const X_AXIS_HEIGHT = 28;

const dayText = (time: number) => formatDate(new Date(time).toISOString());

interface DotProps {
  cx?: number;
  cy?: number;
  payload?: ChartPoint;
}

/** A dot per weighing; its title names the day and the weight. */
function WeighingDot({ cx, cy, payload }: DotProps) {
  if (cx === undefined || cy === undefined || !payload) return null;
  return (
    <circle
      className="weight-dot"
      data-date={payload.date}
      cx={cx}
      cy={cy}
      r={3.5}
      fill="var(--c-accent, #0f766e)"
    >
      <title>{`${formatDate(payload.date)}: ${formatNumber(payload.kg, 2)} kg`}</title>
    </circle>
  );
}

interface WeightChartProps {
  /** Newest first, as the history is kept. */
  weights: readonly WeightEntry[];
  idealKg: number | null;
  /** A fixed width (print); without it the chart fills its box. */
  fixedWidth?: boolean;
}

/** The weight over time; nothing with fewer than two weighings. */
export function WeightChart({ weights, idealKg, fixedWidth }: WeightChartProps) {
  if (weights.length < 2) return null;
  const points = chartPoints(weights);
  const scale = chartScale(
    points.map((p) => p.kg),
    idealKg,
  );
  const first = points[0]!.time;
  // A span of at least one millisecond, so weighings of one day still spread.
  const last = Math.max(points[points.length - 1]!.time, first + 1);
  const ideal = idealKg && idealKg > 0 ? idealKg : null;
  const chart = (
    <LineChart
      data={points}
      margin={MARGIN}
      width={fixedWidth ? WIDTH : undefined}
      height={fixedWidth ? HEIGHT : undefined}
    >
      <CartesianGrid vertical={false} stroke="#d4d4d8" />
      <XAxis
        dataKey="time"
        type="number"
        domain={[first, last]}
        ticks={[first, last]}
        tickFormatter={dayText}
        height={X_AXIS_HEIGHT}
        tick={{ fontSize: 11 }}
        interval={0}
        padding={{ left: 8, right: 8 }}
      />
      <YAxis
        type="number"
        domain={[scale.low, scale.high]}
        ticks={scale.ticks}
        tickFormatter={(v: number) => formatNumber(v, 1)}
        width={Y_AXIS_WIDTH}
        tick={{ fontSize: 11 }}
        allowDataOverflow
      />
      {ideal !== null && (
        <ReferenceLine
          y={ideal}
          stroke="#b45309"
          strokeDasharray="5 4"
          label={{
            value: t('meta: {kg} kg', { kg: formatNumber(ideal, 1) }),
            position: 'insideTopRight',
            fontSize: 11,
            fill: '#b45309',
          }}
        />
      )}
      <Line
        type="linear"
        dataKey="kg"
        stroke="var(--c-accent, #0f766e)"
        strokeWidth={2}
        isAnimationActive={false}
        dot={(props: DotProps & { index?: number }) => (
          <WeighingDot key={`dot-${props.index ?? 0}`} {...props} />
        )}
        activeDot={false}
      />
    </LineChart>
  );
  return (
    <div className="weight-chart" role="img" aria-label={t('Gráfico do peso ao longo do tempo')}>
      {fixedWidth ? (
        chart
      ) : (
        <ResponsiveContainer width="100%" height={HEIGHT}>
          {chart}
        </ResponsiveContainer>
      )}
    </div>
  );
}
