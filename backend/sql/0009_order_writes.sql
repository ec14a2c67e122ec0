-- Checks and rules behind the program's order writes: values the program never writes are
-- refused, the painting booking keeps a recorded labour cost, an order collected without being
-- painted gives its powder back, and photo rows name their object the one way the program does.

-- Stages, payment states, billing modes and amounts the program knows; anything else is a
-- write gone wrong and would break every device's next sync.
alter table public.orders
  add constraint orders_status_check check (status in ('accepted', 'painted', 'collected')),
  add constraint orders_payment_status_check
    check (payment_status in ('paid', 'partial', 'overdue', 'unpaid')),
  add constraint orders_amounts_check check (
    coalesce(revenue_gross, 0) >= 0 and coalesce(fuel_used, 0) >= 0
    and coalesce(powder_cost, 0) >= 0 and coalesce(energy_cost, 0) >= 0
    and coalesce(labor_cost, 0) >= 0 and coalesce(other_cost, 0) >= 0
    and coalesce(amount_paid, 0) >= 0
    and coalesce(reserved_powder_kg, 0) >= 0 and coalesce(primer_powder_kg, 0) >= 0),
  add constraint orders_order_number_check check (length(btrim(order_number)) > 0);

alter table public.order_items
  add constraint order_items_values_check
    check (length(btrim(name)) > 0 and quantity > 0 and area_m2 >= 0);

-- A photo's object lives at <company>/<order>/<photo>.jpg or .png, nowhere else: the path
-- cannot point into another order's or company's folder.
alter table public.order_photos
  add constraint order_photos_storage_path_check check (
    storage_path in (company_id::text || '/' || order_id::text || '/' || id::text || '.jpg',
                     company_id::text || '/' || order_id::text || '/' || id::text || '.png'));

-- An order collected without a coating run never used its powder: both reservations end.
create or replace function private.orders_release_on_collect()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if new.status = 'collected' and old.status is distinct from 'collected'
     and not exists (select 1 from public.coating_runs r where r.order_id = new.id) then
    new.reserved_powder_id := null;
    new.reserved_powder_kg := 0;
    new.primer_powder_id := null;
    new.primer_powder_kg := 0;
  end if;
  return new;
end;
$$;

revoke all on function private.orders_release_on_collect() from public;

create trigger orders_release_on_collect before update of status on public.orders
  for each row execute function private.orders_release_on_collect();

-- complete_order_painting(operation_id, target_company_id, target_order_id): as before, but a
-- labour cost already recorded on the order stays.
create or replace function public.complete_order_painting(operation_id uuid,
  target_company_id uuid, target_order_id uuid)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_order public.orders;
  v_company public.companies;
  v_area numeric;
  v_need numeric;
  v_top numeric := 0;
  v_primer numeric := 0;
  v_top_powder public.powders;
  v_primer_powder public.powders;
  v_result jsonb;
begin
  v_previous := private.previous_operation(v_op, 'complete_order_painting');
  if v_previous is not null then
    return v_previous;
  end if;
  v_order := private.lock_order_for_edit(target_company_id, target_order_id);

  v_previous := private.claim_operation(v_op, 'complete_order_painting', target_company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  -- Painting is booked once per order; a later return to the stage changes only the stage.
  if exists (select 1 from public.coating_runs r where r.order_id = target_order_id) then
    update public.orders set status = 'painted', collected_at = null where id = target_order_id;
    return private.finish_operation(v_op, jsonb_build_object(
      'order_id', target_order_id, 'already_booked', true));
  end if;

  if v_order.reserved_powder_id is null then
    raise exception 'order_powder_not_assigned' using errcode = 'P0001';
  end if;
  if coalesce(v_order.requires_primer, false) and v_order.primer_powder_id is null then
    raise exception 'primer_powder_not_assigned' using errcode = 'P0001';
  end if;

  select * into v_company from public.companies c where c.id = target_company_id;
  select coalesce(sum(i.area_m2), 0) into v_area from public.order_items i where i.order_id = target_order_id;
  v_need := v_area * coalesce(v_company.powder_kg_per_m2, 0.25);
  v_top := v_need;
  if coalesce(v_order.requires_primer, false) then
    v_primer := v_need;
  end if;

  if v_order.primer_powder_id = v_order.reserved_powder_id and v_primer > 0 then
    v_top_powder := private.take_powder(target_company_id, v_order.reserved_powder_id,
                                        v_top + v_primer, target_order_id, v_op, 'not_enough_powder');
    v_primer_powder := v_top_powder;
  else
    v_top_powder := private.take_powder(target_company_id, v_order.reserved_powder_id, v_top,
                                        target_order_id, v_op, 'not_enough_powder');
    if v_primer > 0 then
      v_primer_powder := private.take_powder(target_company_id, v_order.primer_powder_id, v_primer,
                                             target_order_id, v_op, 'not_enough_primer');
    end if;
  end if;

  insert into public.coating_runs (company_id, order_id, operation_id, area_m2, powder_used_kg,
    primer_used_kg, powder_id, primer_powder_id)
  values (target_company_id, target_order_id, v_op, v_area, v_top, v_primer,
          v_order.reserved_powder_id, case when v_primer > 0 then v_order.primer_powder_id end);

  update public.orders set
    status = 'painted',
    collected_at = null,
    powder_cost = v_top * coalesce(v_top_powder.unit_cost, 0)
                  + v_primer * coalesce(v_primer_powder.unit_cost, 0),
    energy_cost = v_area * coalesce(v_company.fuel_cost_per_m2, 0),
    fuel_unit = coalesce(v_company.fuel_unit, 'm³'),
    reserved_powder_kg = 0,
    primer_powder_kg = 0
  where id = target_order_id
  returning jsonb_build_object('order_id', id, 'already_booked', false, 'area_m2', v_area,
    'powder_used_kg', v_top, 'primer_used_kg', v_primer, 'powder_cost', powder_cost,
    'energy_cost', energy_cost, 'labor_cost', labor_cost)
  into v_result;
  return private.finish_operation(v_op, v_result);
end;
$$;
